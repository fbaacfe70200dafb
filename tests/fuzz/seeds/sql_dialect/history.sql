select '-' as RCHECK,
       vadch.*
from krz_for53xx.v_bq_calc_history vadch
where vadch.session_id = :pSessionID
order by card_num