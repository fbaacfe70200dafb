SELECT DECODE(VAAA.ACQUIRER_ID, NULL, '-', 
              DECODE(VAAA.CANCEL_USER_ID, NULL, '+', '-')) AS RCHECK,
       EM.ID,
       EM.NAME,
       EM.IN_WORK,
       EM.IN_WORK_KRZ,
       EM.FULL_NAME
FROM  krz_for53xx.V_BQ_ACQUIRER EM, 
      krz_for53xx.V_BQ_ALLOW_ACQUIRER VAAA
WHERE EM.ID = VAAA.ACQUIRER_ID(+)
  and ((em.in_work = 1 and em.in_work_krz = 1) or vaaa.acquirer_id is not null)
ORDER BY ID