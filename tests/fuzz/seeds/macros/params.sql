krz_for53xx
select vap.*
from &shema.v_bq_param vap