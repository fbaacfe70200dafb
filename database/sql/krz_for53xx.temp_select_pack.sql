-- Package TEMP_SELECT_PACK: rows a user has checked in a grid, kept on the
-- server so that reports and selections can join them. A row is known by the
-- service instance (its GUID), the query that shows it and its row key.
-- Calls follow the package convention of this schema (see BQ_PACK).

CREATE TABLE zel_temp_select (
  guid_service  VARCHAR(100) NOT NULL,
  query_name    VARCHAR(100) NOT NULL,
  rowid_query   VARCHAR(100) NOT NULL,
  create_date   DATETIME NOT NULL,
  PRIMARY KEY (guid_service, query_name, rowid_query)
);

CREATE VIEW zel_call_TEMP_SELECT_PACK_INS_ORDER_LINES_REPORT AS
SELECT CAST(NULL AS TEXT) AS P_GUID_SERVICE, CAST(NULL AS TEXT) AS P_QUERY_NAME,
       CAST(NULL AS TEXT) AS P_ROWID_QUERY WHERE 0;

-- Checking a row twice keeps one row.
CREATE TRIGGER zel_call_TEMP_SELECT_PACK_INS_ORDER_LINES_REPORT_run
INSTEAD OF INSERT ON zel_call_TEMP_SELECT_PACK_INS_ORDER_LINES_REPORT
BEGIN
  SELECT RAISE(ABORT, 'Не задан идентификатор сервиса (GUID)')
   WHERE NEW.P_GUID_SERVICE IS NULL OR NEW.P_GUID_SERVICE = '';
  SELECT RAISE(ABORT, 'Не задано имя запроса')
   WHERE NEW.P_QUERY_NAME IS NULL OR NEW.P_QUERY_NAME = '';
  SELECT RAISE(ABORT, 'Не задан ключ строки')
   WHERE NEW.P_ROWID_QUERY IS NULL OR NEW.P_ROWID_QUERY = '';
  INSERT OR IGNORE INTO zel_temp_select (guid_service, query_name, rowid_query, create_date)
  VALUES (CAST(NEW.P_GUID_SERVICE AS TEXT), CAST(NEW.P_QUERY_NAME AS TEXT),
          CAST(NEW.P_ROWID_QUERY AS TEXT), datetime('now', 'localtime'));
END;

CREATE VIEW zel_call_TEMP_SELECT_PACK_DEL_ORDER_LINES_REPORT AS
SELECT CAST(NULL AS TEXT) AS P_GUID_SERVICE, CAST(NULL AS TEXT) AS P_QUERY_NAME,
       CAST(NULL AS TEXT) AS P_ROWID_QUERY WHERE 0;

-- Unchecking a row that is not stored is not an error.
CREATE TRIGGER zel_call_TEMP_SELECT_PACK_DEL_ORDER_LINES_REPORT_run
INSTEAD OF INSERT ON zel_call_TEMP_SELECT_PACK_DEL_ORDER_LINES_REPORT
BEGIN
  SELECT RAISE(ABORT, 'Не задан идентификатор сервиса (GUID)')
   WHERE NEW.P_GUID_SERVICE IS NULL OR NEW.P_GUID_SERVICE = '';
  SELECT RAISE(ABORT, 'Не задано имя запроса')
   WHERE NEW.P_QUERY_NAME IS NULL OR NEW.P_QUERY_NAME = '';
  SELECT RAISE(ABORT, 'Не задан ключ строки')
   WHERE NEW.P_ROWID_QUERY IS NULL OR NEW.P_ROWID_QUERY = '';
  DELETE FROM zel_temp_select
   WHERE guid_service = CAST(NEW.P_GUID_SERVICE AS TEXT)
     AND query_name = CAST(NEW.P_QUERY_NAME AS TEXT)
     AND rowid_query = CAST(NEW.P_ROWID_QUERY AS TEXT);
END;
