begin
  :RESULT := krz_for53xx.BQ_PACK.GET_CAN_SERVICE;
end;