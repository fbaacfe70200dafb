-- Package TEMP_SELECT_PACK of schema krz_for53xx on PostgreSQL: rows a user
-- has checked in a grid, kept on the server so that reports and selections
-- can join them. A row is known by the service instance (its GUID), the
-- query that shows it and its row key. Routines follow the convention of
-- BQ_PACK (krz_for53xx.bq_pack.sql).

SET search_path = krz_for53xx;

CREATE TABLE zel_temp_select (
  guid_service  varchar(100) NOT NULL,
  query_name    varchar(100) NOT NULL,
  rowid_query   varchar(100) NOT NULL,
  create_date   timestamp(0) NOT NULL,
  PRIMARY KEY (guid_service, query_name, rowid_query)
);
GRANT SELECT ON zel_temp_select TO PUBLIC;

CREATE PROCEDURE temp_select_check_row(p_guid_service varchar, p_query_name varchar,
                                       p_rowid_query varchar)
LANGUAGE plpgsql SET search_path = krz_for53xx, pg_temp AS $$
BEGIN
  IF p_guid_service IS NULL OR p_guid_service = '' THEN
    RAISE EXCEPTION 'Не задан идентификатор сервиса (GUID)';
  END IF;
  IF p_query_name IS NULL OR p_query_name = '' THEN
    RAISE EXCEPTION 'Не задано имя запроса';
  END IF;
  IF p_rowid_query IS NULL OR p_rowid_query = '' THEN
    RAISE EXCEPTION 'Не задан ключ строки';
  END IF;
END;
$$;

-- Checking a row twice keeps one row.
CREATE PROCEDURE temp_select_pack__ins_order_lines_report(p_guid_service varchar, p_query_name varchar,
                                                          p_rowid_query varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = krz_for53xx, pg_temp AS $$
BEGIN
  CALL temp_select_check_row(p_guid_service, p_query_name, p_rowid_query);
  INSERT INTO zel_temp_select (guid_service, query_name, rowid_query, create_date)
  VALUES (p_guid_service, p_query_name, p_rowid_query, clock_timestamp()::timestamp(0))
  ON CONFLICT DO NOTHING;
END;
$$;

-- Unchecking a row that is not stored is not an error.
CREATE PROCEDURE temp_select_pack__del_order_lines_report(p_guid_service varchar, p_query_name varchar,
                                                          p_rowid_query varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = krz_for53xx, pg_temp AS $$
BEGIN
  CALL temp_select_check_row(p_guid_service, p_query_name, p_rowid_query);
  DELETE FROM zel_temp_select
   WHERE guid_service = p_guid_service
     AND query_name = p_query_name
     AND rowid_query = p_rowid_query;
END;
$$;

REVOKE EXECUTE ON PROCEDURE temp_select_check_row FROM PUBLIC;
REVOKE EXECUTE ON PROCEDURE temp_select_pack__ins_order_lines_report,
  temp_select_pack__del_order_lines_report FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE temp_select_pack__ins_order_lines_report,
  temp_select_pack__del_order_lines_report TO PUBLIC;
