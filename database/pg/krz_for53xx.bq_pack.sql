-- Package BQ_PACK of schema krz_for53xx on PostgreSQL.
--
-- PostgreSQL has no packages: procedure PKG.PROC of schema S is the routine
-- S.pkg__proc (package and procedure joined by two underscores) with the
-- package procedure's parameters in their order. A procedure is a PROCEDURE,
-- called with CALL; its OUT parameters come back as the one row of the CALL
-- (pass NULL in their places). A function is a FUNCTION. A refusal is an
-- exception carrying the package's message; the failed call leaves nothing of
-- what it did, and nothing is permanent before the caller commits.
--
-- The user is the connected role (session_user), found in bq_user by login.
-- The package routines run with the owner's rights (SECURITY DEFINER), so
-- users need no right on the tables.
--
-- The work is done by the bq_do_* procedures, which take the moment and the
-- user as arguments: the package passes "now" and the connected user, the
-- demo data loader replays a history with dates in the past through the same
-- rules. Only the owner may call them.
--
-- The correction calculation (bq_do_add_session) follows the same rules as
-- the SQLite package (see database/sql/krz_for53xx.bq_pack.sql):
--   Period [period_begin, period_end): period_end (E) is the day after the
--   last day, run date - CALC_DELAY + 1; period_begin is E's day of the month
--   CALC_MONTH_COUNT months earlier, or that month's last day when the month
--   is too short (the server's month arithmetic does exactly that).
--   For every card, its previous correction is its newest one that is not
--   cancelled; only transactions after that correction's period_end are due.
--   CALC_VALUE = bonuses of the card's due transactions in the period at
--                acquirers whose admission is in force now
--              + what the previous correction computed but did not send.
--   REAL_VALUE = the whole bonuses of CALC_VALUE.
--   A correction is made when CALC_VALUE reaches MIN_VALUE_FOR_SEND.
--
-- Races: a calculation and the cancellations each read what stands and then
-- write from it, so two of them must never interleave. Each takes the lock
-- bq_lock_corrections() before it reads anything: of two consoles cancelling
-- the newest session one waits for the other's commit and then finds it
-- cancelled ("Сессия уже отменена"); a calculation waits for a cancellation
-- and pays from what stands after it. Readers are never held up.

SET search_path = krz_for53xx;

-- Settings read as whole numbers; int_value is null for anything else.
CREATE VIEW bq_param_int AS
SELECT p.param_name,
       CASE WHEN btrim(p.param_value, ' ') ~ '^[0-9]{1,9}$'
            THEN btrim(p.param_value, ' ')::integer
       END AS int_value
  FROM bq_param p;

-- Serialises the calculation and the cancellations until the transaction
-- ends. SHARE ROW EXCLUSIVE conflicts with itself and with every write of
-- bq_session, not with reads.
CREATE PROCEDURE bq_lock_corrections()
LANGUAGE plpgsql SET search_path = krz_for53xx, pg_temp AS $$
BEGIN
  LOCK TABLE bq_session IN SHARE ROW EXCLUSIVE MODE;
END;
$$;

CREATE FUNCTION bq_user_name(p_user_id integer) RETURNS varchar
LANGUAGE sql STABLE SET search_path = krz_for53xx, pg_temp AS $$
  SELECT u.user_name FROM bq_user u WHERE u.user_id = p_user_id
$$;

CREATE PROCEDURE bq_check_user(p_user_id integer)
LANGUAGE plpgsql SET search_path = krz_for53xx, pg_temp AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM bq_user u WHERE u.user_id = p_user_id) THEN
    RAISE EXCEPTION 'Пользователь не найден';
  END IF;
END;
$$;

-- Work entry points ----------------------------------------------------------

CREATE PROCEDURE bq_do_add_session(p_as_of timestamp, p_user_id integer, OUT p_session_id integer)
LANGUAGE plpgsql SET search_path = krz_for53xx, pg_temp AS $$
DECLARE
  v_months  integer;
  v_delay   integer;
  v_min     integer;
  v_begin   date;
  v_end     date;
BEGIN
  CALL bq_check_user(p_user_id);
  IF p_as_of IS NULL THEN
    RAISE EXCEPTION 'Неверная дата расчета';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM bq_param p WHERE p.param_name = 'CALC_MONTH_COUNT') THEN
    RAISE EXCEPTION 'Не задан параметр расчета CALC_MONTH_COUNT';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM bq_param p WHERE p.param_name = 'CALC_DELAY') THEN
    RAISE EXCEPTION 'Не задан параметр расчета CALC_DELAY';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM bq_param p WHERE p.param_name = 'MIN_VALUE_FOR_SEND') THEN
    RAISE EXCEPTION 'Не задан параметр расчета MIN_VALUE_FOR_SEND';
  END IF;
  SELECT p.int_value INTO v_months FROM bq_param_int p WHERE p.param_name = 'CALC_MONTH_COUNT';
  IF v_months IS NULL OR v_months NOT BETWEEN 1 AND 12 THEN
    RAISE EXCEPTION 'Количество месяцев расчета (CALC_MONTH_COUNT) должно быть целым числом от 1 до 12';
  END IF;
  SELECT p.int_value INTO v_delay FROM bq_param_int p WHERE p.param_name = 'CALC_DELAY';
  IF v_delay IS NULL OR v_delay NOT BETWEEN 0 AND 30 THEN
    RAISE EXCEPTION 'Задержка расчета (CALC_DELAY) должна быть целым числом от 0 до 30 дней';
  END IF;
  SELECT p.int_value INTO v_min FROM bq_param_int p WHERE p.param_name = 'MIN_VALUE_FOR_SEND';
  IF v_min IS NULL OR v_min NOT BETWEEN 1 AND 99999 THEN
    RAISE EXCEPTION 'Минимальное кол-во отправляемых бонусов (MIN_VALUE_FOR_SEND) должно быть целым числом от 1 до 99999';
  END IF;

  CALL bq_lock_corrections();

  v_end := p_as_of::date - v_delay + 1;
  v_begin := (v_end - make_interval(months => v_months))::date;
  SELECT COALESCE(MAX(s.session_id), 0) + 1 INTO p_session_id FROM bq_session s;

  INSERT INTO bq_session (session_id, create_date, create_user_id, create_user_name,
                          calc_month_count, calc_delay, min_value_for_send,
                          period_begin, period_end)
  VALUES (p_session_id, p_as_of, p_user_id, bq_user_name(p_user_id),
          v_months, v_delay, v_min, v_begin, v_end);

  INSERT INTO bq_calc_history (session_id, card_num, real_value, calc_value, calc_date,
                               previous_value, previous_date, is_canceled, f_i_o)
  SELECT p_session_id, g.card_num, trunc(g.calc_value), g.calc_value, p_as_of::timestamp(0),
         g.previous_value, g.previous_date, 0, ''
    FROM (SELECT c.card_num,
                 round(SUM(t.bonus_amount) + COALESCE(MAX(p.calc_value - p.real_value), 0), 2) AS calc_value,
                 MAX(p.real_value) AS previous_value,
                 MAX(p.calc_date)  AS previous_date
            FROM bq_card c
            LEFT JOIN LATERAL (SELECT h.calc_value, h.real_value, h.calc_date, h.session_id
                                 FROM bq_calc_history h
                                WHERE h.card_num = c.card_num AND h.is_canceled = 0
                                ORDER BY h.calc_history_id DESC
                                LIMIT 1) p ON TRUE
            LEFT JOIN bq_session ps ON ps.session_id = p.session_id
            JOIN bq_fuel_transaction t
                   ON t.card_num = c.card_num
                  AND t.trans_date >= GREATEST(v_begin, COALESCE(ps.period_end, v_begin))
                  AND t.trans_date < v_end
           WHERE t.acquirer_id IN (SELECT a.acquirer_id FROM bq_acquirer_admission a
                                    WHERE a.cancel_user_id IS NULL)
           GROUP BY c.card_num) g
   WHERE g.calc_value >= v_min;
END;
$$;

CREATE PROCEDURE bq_do_cancel_session(p_session_id integer, p_as_of timestamp, p_user_id integer)
LANGUAGE plpgsql SET search_path = krz_for53xx, pg_temp AS $$
BEGIN
  CALL bq_check_user(p_user_id);
  IF p_as_of IS NULL THEN
    RAISE EXCEPTION 'Неверная дата отмены';
  END IF;
  IF p_session_id IS NULL THEN
    RAISE EXCEPTION 'Не задан номер сессии';
  END IF;
  CALL bq_lock_corrections();
  IF NOT EXISTS (SELECT 1 FROM bq_session s WHERE s.session_id = p_session_id) THEN
    RAISE EXCEPTION 'Сессия не найдена';
  END IF;
  IF EXISTS (SELECT 1 FROM bq_session s
              WHERE s.session_id = p_session_id AND s.cancel_date IS NOT NULL) THEN
    RAISE EXCEPTION 'Сессия уже отменена';
  END IF;
  -- Cancelling an older session would leave the newer one paying from a
  -- previous correction that no longer stands.
  IF EXISTS (SELECT 1 FROM bq_session s
              WHERE s.session_id > p_session_id AND s.cancel_date IS NULL) THEN
    RAISE EXCEPTION 'Отменить можно только последнюю неотмененную сессию';
  END IF;

  -- Corrections cancelled one by one before keep their own stamp.
  UPDATE bq_calc_history
     SET is_canceled = 1,
         once_cancel_date = p_as_of,
         once_cancel_user_id = p_user_id,
         f_i_o = bq_user_name(p_user_id),
         real_cancel_value = real_value
   WHERE session_id = p_session_id AND is_canceled = 0;
  UPDATE bq_session
     SET cancel_date = p_as_of,
         cancel_user_id = p_user_id,
         cancel_user_name = bq_user_name(p_user_id)
   WHERE session_id = p_session_id;
END;
$$;

CREATE PROCEDURE bq_do_cancel_calc_history(p_calc_history_id integer, p_card_num numeric,
                                           p_as_of timestamp, p_user_id integer)
LANGUAGE plpgsql SET search_path = krz_for53xx, pg_temp AS $$
BEGIN
  CALL bq_check_user(p_user_id);
  IF p_as_of IS NULL THEN
    RAISE EXCEPTION 'Неверная дата отмены';
  END IF;
  IF p_calc_history_id IS NULL THEN
    RAISE EXCEPTION 'Не задан номер поправки';
  END IF;
  IF p_card_num IS NULL THEN
    RAISE EXCEPTION 'Не задан номер карты';
  END IF;
  CALL bq_lock_corrections();
  IF NOT EXISTS (SELECT 1 FROM bq_calc_history h WHERE h.calc_history_id = p_calc_history_id) THEN
    RAISE EXCEPTION 'Поправка не найдена';
  END IF;
  -- The card number guards against cancelling a row the client no longer
  -- shows as it thinks.
  IF NOT EXISTS (SELECT 1 FROM bq_calc_history h
                  WHERE h.calc_history_id = p_calc_history_id AND h.card_num = p_card_num) THEN
    RAISE EXCEPTION 'Номер карты не совпадает с картой поправки';
  END IF;
  IF EXISTS (SELECT 1 FROM bq_calc_history h JOIN bq_session s ON s.session_id = h.session_id
              WHERE h.calc_history_id = p_calc_history_id AND s.cancel_date IS NOT NULL) THEN
    RAISE EXCEPTION 'Сессия поправки отменена';
  END IF;
  IF EXISTS (SELECT 1 FROM bq_calc_history h
              WHERE h.calc_history_id = p_calc_history_id AND h.is_canceled = 1) THEN
    RAISE EXCEPTION 'Поправка уже отменена';
  END IF;

  UPDATE bq_calc_history
     SET is_canceled = 1,
         once_cancel_date = p_as_of,
         once_cancel_user_id = p_user_id,
         f_i_o = bq_user_name(p_user_id),
         real_cancel_value = real_value
   WHERE calc_history_id = p_calc_history_id;
END;
$$;

CREATE PROCEDURE bq_do_set_acquirer_active(p_acquirer_id integer, p_active numeric,
                                           p_as_of timestamp, p_user_id integer)
LANGUAGE plpgsql SET search_path = krz_for53xx, pg_temp AS $$
BEGIN
  CALL bq_check_user(p_user_id);
  IF p_as_of IS NULL THEN
    RAISE EXCEPTION 'Неверная дата изменения';
  END IF;
  IF p_acquirer_id IS NULL THEN
    RAISE EXCEPTION 'Не задан эквайер';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM bq_acquirer a WHERE a.acquirer_id = p_acquirer_id) THEN
    RAISE EXCEPTION 'Эквайер не найден';
  END IF;
  IF p_active IS NULL OR p_active NOT IN (0, 1) THEN
    RAISE EXCEPTION 'Признак активности эквайера должен быть 0 или 1';
  END IF;

  IF p_active = 1 THEN
    -- Admitting an admitted acquirer keeps its admission as it is, also when
    -- another console admits it at the same moment.
    INSERT INTO bq_acquirer_admission (acquirer_id, create_date, create_user_id)
    VALUES (p_acquirer_id, p_as_of, p_user_id)
    ON CONFLICT (acquirer_id) WHERE cancel_user_id IS NULL DO NOTHING;
  ELSE
    UPDATE bq_acquirer_admission
       SET cancel_date = p_as_of,
           cancel_user_id = p_user_id
     WHERE acquirer_id = p_acquirer_id
       AND cancel_user_id IS NULL;
  END IF;
END;
$$;

CREATE PROCEDURE bq_do_set_param(p_param_name varchar, p_param_value numeric,
                                 p_as_of timestamp, p_user_id integer)
LANGUAGE plpgsql SET search_path = krz_for53xx, pg_temp AS $$
BEGIN
  CALL bq_check_user(p_user_id);
  IF p_as_of IS NULL THEN
    RAISE EXCEPTION 'Неверная дата изменения';
  END IF;
  IF p_param_name IS NULL THEN
    RAISE EXCEPTION 'Не задано имя параметра';
  END IF;
  IF p_param_name NOT IN ('CALC_MONTH_COUNT', 'CALC_DELAY', 'MIN_VALUE_FOR_SEND') THEN
    RAISE EXCEPTION 'Неизвестный параметр расчета';
  END IF;
  IF p_param_value IS NULL THEN
    RAISE EXCEPTION 'Не задано значение параметра';
  END IF;
  IF p_param_value <> trunc(p_param_value) THEN
    RAISE EXCEPTION 'Значение параметра должно быть целым числом';
  END IF;
  IF p_param_name = 'CALC_MONTH_COUNT' AND p_param_value NOT BETWEEN 1 AND 12 THEN
    RAISE EXCEPTION 'Количество месяцев расчета должно быть от 1 до 12';
  END IF;
  IF p_param_name = 'CALC_DELAY' AND p_param_value NOT BETWEEN 0 AND 30 THEN
    RAISE EXCEPTION 'Задержка расчета должна быть от 0 до 30 дней';
  END IF;
  IF p_param_name = 'MIN_VALUE_FOR_SEND' AND p_param_value NOT BETWEEN 1 AND 99999 THEN
    RAISE EXCEPTION 'Минимальное кол-во отправляемых бонусов должно быть от 1 до 99999';
  END IF;

  INSERT INTO bq_param (param_name, param_value, change_date, change_user_id)
  VALUES (p_param_name, p_param_value::integer::text, p_as_of, p_user_id)
  ON CONFLICT (param_name) DO UPDATE
     SET param_value = EXCLUDED.param_value,
         change_date = EXCLUDED.change_date,
         change_user_id = EXCLUDED.change_user_id;
END;
$$;

-- The package ----------------------------------------------------------------
-- Every procedure but GET_CAN_SERVICE needs a connected user with the right
-- to the service: the window checks the right on opening, the database keeps
-- to it for any other caller too.

-- The connected role's user; refuses the call when the role is no user of
-- the service or lacks the right.
CREATE FUNCTION bq_service_user() RETURNS integer
LANGUAGE plpgsql STABLE SET search_path = krz_for53xx, pg_temp AS $$
DECLARE
  v_user_id  integer;
  v_right    integer;
BEGIN
  SELECT u.user_id, u.can_service INTO v_user_id, v_right
    FROM bq_user u WHERE u.login = session_user;
  IF v_user_id IS NULL THEN
    RAISE EXCEPTION 'Не задан пользователь сессии';
  END IF;
  IF v_right <> 1 THEN
    RAISE EXCEPTION 'Нет права на сервис корректировки бонусов';
  END IF;
  RETURN v_user_id;
END;
$$;

-- Like Oracle's SYSDATE: the moment of the call, local time, whole seconds.
CREATE FUNCTION bq_now() RETURNS timestamp(0)
LANGUAGE sql VOLATILE SET search_path = krz_for53xx, pg_temp AS $$
  SELECT clock_timestamp()::timestamp(0)
$$;

CREATE FUNCTION bq_pack__get_can_service() RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = krz_for53xx, pg_temp AS $$
  SELECT COALESCE((SELECT u.can_service FROM bq_user u WHERE u.login = session_user), 0)
$$;

CREATE PROCEDURE bq_pack__add_bq_session(OUT p_session_id integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = krz_for53xx, pg_temp AS $$
BEGIN
  CALL bq_do_add_session(bq_now(), bq_service_user(), p_session_id);
END;
$$;

CREATE PROCEDURE bq_pack__cancel_bq_session(p_session_id integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = krz_for53xx, pg_temp AS $$
BEGIN
  CALL bq_do_cancel_session(p_session_id, bq_now(), bq_service_user());
END;
$$;

CREATE PROCEDURE bq_pack__cancel_bq_calc_history(p_calc_history_id integer, p_card_number numeric)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = krz_for53xx, pg_temp AS $$
BEGIN
  CALL bq_do_cancel_calc_history(p_calc_history_id, p_card_number, bq_now(), bq_service_user());
END;
$$;

CREATE PROCEDURE bq_pack__set_acquirer_active(p_acquirer_id integer, p_active numeric)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = krz_for53xx, pg_temp AS $$
BEGIN
  CALL bq_do_set_acquirer_active(p_acquirer_id, p_active, bq_now(), bq_service_user());
END;
$$;

CREATE PROCEDURE bq_pack__set_bq_param(p_param_name varchar, p_param_value numeric)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = krz_for53xx, pg_temp AS $$
BEGIN
  CALL bq_do_set_param(p_param_name, p_param_value, bq_now(), bq_service_user());
END;
$$;

-- Routines are executable by everyone unless revoked: only the package is.
REVOKE EXECUTE ON ALL ROUTINES IN SCHEMA krz_for53xx FROM PUBLIC;
GRANT EXECUTE ON FUNCTION bq_pack__get_can_service() TO PUBLIC;
GRANT EXECUTE ON PROCEDURE bq_pack__add_bq_session, bq_pack__cancel_bq_session,
  bq_pack__cancel_bq_calc_history, bq_pack__set_acquirer_active, bq_pack__set_bq_param TO PUBLIC;
