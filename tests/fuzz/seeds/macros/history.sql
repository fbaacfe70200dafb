ORDER BY
select '-' as RCHECK,
       vadch.*
from &shema.v_bq_calc_history vadch
where vadch.session_id = :pSessionID
&order
&field