krz_for53xx
SELECT vads.*
FROM &shema.v_bq_session vads
&ORDER &FIELD