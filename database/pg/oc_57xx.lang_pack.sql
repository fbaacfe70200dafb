-- Package LANG_PACK of schema oc_57xx on PostgreSQL. Routines follow the
-- convention of the correction packages (krz_for53xx.bq_pack.sql): routine
-- lang_pack__<proc>, an exception with the package's message undoing the
-- whole call, the owner's rights.

SET search_path = oc_57xx;

-- A phrase is kept once per form: collecting a form again adds only the
-- phrases that are new on it.
CREATE PROCEDURE lang_pack__save_russian_phrase(p_text varchar, p_id_dfm integer, p_note varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = oc_57xx, pg_temp AS $$
BEGIN
  IF p_text IS NULL OR btrim(p_text, ' ') = '' THEN
    RAISE EXCEPTION 'Не задан текст фразы';
  END IF;
  IF p_id_dfm IS NULL THEN
    RAISE EXCEPTION 'Не задан номер формы';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM dfm f WHERE f.id_dfm = p_id_dfm) THEN
    RAISE EXCEPTION 'Форма не найдена';
  END IF;
  INSERT INTO lang_phrase (fk_dfm, phrase, note, create_date)
  VALUES (p_id_dfm, p_text, NULLIF(p_note, ''), clock_timestamp()::timestamp(0))
  ON CONFLICT (fk_dfm, phrase) DO NOTHING;
END;
$$;

REVOKE EXECUTE ON PROCEDURE lang_pack__save_russian_phrase FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE lang_pack__save_russian_phrase TO PUBLIC;
