-- Package LANG_PACK of schema oc_57xx. Calls follow the convention of the
-- correction packages: view zel_call_LANG_PACK_<PROC> with the parameters as
-- columns, the body in its INSTEAD OF INSERT trigger, OUT values written to
-- the view zel_call_out, RAISE(ABORT) undoing the whole call.

CREATE VIEW zel_call_LANG_PACK_SAVE_RUSSIAN_PHRASE AS
SELECT CAST(NULL AS TEXT) AS P_TEXT, CAST(NULL AS INTEGER) AS P_ID_DFM,
       CAST(NULL AS TEXT) AS P_NOTE WHERE 0;

-- A phrase is kept once per form: collecting a form again adds only the
-- phrases that are new on it.
CREATE TRIGGER zel_call_LANG_PACK_SAVE_RUSSIAN_PHRASE_run
INSTEAD OF INSERT ON zel_call_LANG_PACK_SAVE_RUSSIAN_PHRASE
BEGIN
  SELECT RAISE(ABORT, 'Не задан текст фразы')
   WHERE NEW.P_TEXT IS NULL OR trim(NEW.P_TEXT) = '';
  SELECT RAISE(ABORT, 'Не задан номер формы')
   WHERE NEW.P_ID_DFM IS NULL;
  SELECT RAISE(ABORT, 'Форма не найдена')
   WHERE NOT EXISTS (SELECT 1 FROM dfm f WHERE f.id_dfm = NEW.P_ID_DFM);
  INSERT OR IGNORE INTO lang_phrase (fk_dfm, phrase, note, create_date)
  SELECT f.id_dfm, CAST(NEW.P_TEXT AS TEXT), NULLIF(NEW.P_NOTE, ''), datetime('now', 'localtime')
    FROM dfm f WHERE f.id_dfm = NEW.P_ID_DFM;
END;
