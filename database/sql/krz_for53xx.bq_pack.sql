-- Package BQ_PACK of schema krz_for53xx.
--
-- SQLite has no stored procedures, so a package procedure PKG.PROC is a view
-- zel_call_PKG_PROC whose columns are the parameters in declaration order (a
-- function's result first, as RESULT), and its body is the INSTEAD OF INSERT
-- trigger of that view. A caller inserts the IN values into the view; the
-- body writes the OUT values into the view zel_call_out, from which a trigger
-- of the caller's connection copies them into that connection's own table.
-- RAISE(ABORT) undoes everything the call did. A trigger sees only the
-- objects of its own file, so everything the package needs lives in this
-- schema. Inserting into a view takes its file's write lock, so a procedure
-- that only reads has no trigger: its view's one row is its OUT values, read
-- with a SELECT.
--
-- The work itself is done by the bq_do_* views, which take the moment and the
-- user as arguments: the package passes "now" and the session user, the demo
-- data generator replays a history with dates in the past through the same
-- rules.
--
-- The correction calculation (bq_do_add_session)
--   Period: the CALC_MONTH_COUNT months that end CALC_DELAY days before the
--   day of the run, that day included: [period_begin, period_end).
--   period_end (E) is the day after that last day; period_begin is E's day
--   of the month CALC_MONTH_COUNT months earlier, or that month's last day
--   when the month is too short (E = 31 March, one month: from 28 February).
--   The delay leaves late transactions time to arrive.
--   For every card, its previous correction is its newest one that is not
--   cancelled. That correction's session paid the card's transactions up to
--   its period_end, so only later transactions are due now.
--   CALC_VALUE = bonuses of the card's transactions in the period, after the
--                previous correction's period_end, at acquirers whose
--                admission is in force now
--              + what the previous correction computed but did not send
--                (its CALC_VALUE - REAL_VALUE).
--   REAL_VALUE = the whole bonuses of CALC_VALUE (the fraction waits for the
--                next correction).
--   A correction is made when CALC_VALUE reaches MIN_VALUE_FOR_SEND; below
--   it the transactions stay unpaid and count again in the next calculation
--   while they are still in its period.
--   Cancelling a correction (alone or with its session) takes its REAL_VALUE
--   back; when it was the card's newest, the card's earlier correction becomes
--   the previous one again and its transactions are due once more.

-- Settings read as whole numbers; int_value is null for anything else.
CREATE VIEW bq_param_int AS
SELECT p.param_name,
       CASE WHEN trim(p.param_value) <> ''
             AND trim(p.param_value) NOT GLOB '*[^0-9]*'
             AND length(trim(p.param_value)) <= 9
            THEN CAST(trim(p.param_value) AS INTEGER)
       END AS int_value
  FROM bq_param p;

-- Work entry points ----------------------------------------------------------

CREATE VIEW bq_do_add_session AS
SELECT CAST(NULL AS TEXT) AS AS_OF, CAST(NULL AS INTEGER) AS USER_ID WHERE 0;

CREATE TRIGGER bq_do_add_session_run INSTEAD OF INSERT ON bq_do_add_session
BEGIN
  SELECT RAISE(ABORT, 'Пользователь не найден')
   WHERE NOT EXISTS (SELECT 1 FROM bq_user u WHERE u.user_id = NEW.USER_ID);
  SELECT RAISE(ABORT, 'Неверная дата расчета')
   WHERE datetime(NEW.AS_OF) IS NULL;
  SELECT RAISE(ABORT, 'Не задан параметр расчета CALC_MONTH_COUNT')
   WHERE NOT EXISTS (SELECT 1 FROM bq_param p WHERE p.param_name = 'CALC_MONTH_COUNT');
  SELECT RAISE(ABORT, 'Не задан параметр расчета CALC_DELAY')
   WHERE NOT EXISTS (SELECT 1 FROM bq_param p WHERE p.param_name = 'CALC_DELAY');
  SELECT RAISE(ABORT, 'Не задан параметр расчета MIN_VALUE_FOR_SEND')
   WHERE NOT EXISTS (SELECT 1 FROM bq_param p WHERE p.param_name = 'MIN_VALUE_FOR_SEND');
  SELECT RAISE(ABORT, 'Количество месяцев расчета (CALC_MONTH_COUNT) должно быть целым числом от 1 до 12')
   WHERE NOT EXISTS (SELECT 1 FROM bq_param_int p
                      WHERE p.param_name = 'CALC_MONTH_COUNT' AND p.int_value BETWEEN 1 AND 12);
  SELECT RAISE(ABORT, 'Задержка расчета (CALC_DELAY) должна быть целым числом от 0 до 30 дней')
   WHERE NOT EXISTS (SELECT 1 FROM bq_param_int p
                      WHERE p.param_name = 'CALC_DELAY' AND p.int_value BETWEEN 0 AND 30);
  SELECT RAISE(ABORT, 'Минимальное кол-во отправляемых бонусов (MIN_VALUE_FOR_SEND) должно быть целым числом от 1 до 99999')
   WHERE NOT EXISTS (SELECT 1 FROM bq_param_int p
                      WHERE p.param_name = 'MIN_VALUE_FOR_SEND' AND p.int_value BETWEEN 1 AND 99999);

  INSERT INTO bq_session (session_id, create_date, create_user_id, create_user_name,
                          calc_month_count, calc_delay, min_value_for_send,
                          period_begin, period_end)
  SELECT COALESCE((SELECT MAX(x.session_id) FROM bq_session x), 0) + 1,
         datetime(NEW.AS_OF), u.user_id, u.user_name,
         mc.int_value, dl.int_value, mv.int_value,
         -- E's day of the month CALC_MONTH_COUNT months back; that month's
         -- last day when it is shorter. SQLite's '-N months' would roll
         -- 31 March back to 3 March instead of 28 February.
         MIN(date(NEW.AS_OF, '-' || dl.int_value || ' days', '+1 day', 'start of month',
                  '-' || mc.int_value || ' months',
                  '+' || (CAST(strftime('%d', NEW.AS_OF, '-' || dl.int_value || ' days', '+1 day') AS INTEGER) - 1)
                      || ' days'),
             date(NEW.AS_OF, '-' || dl.int_value || ' days', '+1 day', 'start of month',
                  '-' || (mc.int_value - 1) || ' months', '-1 day')),
         date(NEW.AS_OF, '-' || dl.int_value || ' days', '+1 day')
    FROM bq_user u, bq_param_int mc, bq_param_int dl, bq_param_int mv
   WHERE u.user_id = NEW.USER_ID
     AND mc.param_name = 'CALC_MONTH_COUNT'
     AND dl.param_name = 'CALC_DELAY'
     AND mv.param_name = 'MIN_VALUE_FOR_SEND';

  -- One pass over the cards in number order: the previous correction by its
  -- index, then the card's due transactions as one index range.
  INSERT INTO bq_calc_history (session_id, card_num, real_value, calc_value, calc_date,
                               previous_value, previous_date, is_canceled, f_i_o)
  SELECT s.session_id, g.card_num, CAST(g.calc_value AS INTEGER), g.calc_value, s.create_date,
         g.previous_value, g.previous_date, 0, ''
    FROM bq_session s
    JOIN (SELECT c.card_num,
                 ROUND(SUM(t.bonus_amount) + COALESCE(MAX(p.calc_value - p.real_value), 0), 2) AS calc_value,
                 MAX(p.real_value) AS previous_value,
                 MAX(p.calc_date)  AS previous_date
            FROM bq_session cs
            JOIN bq_card c
            LEFT JOIN bq_calc_history p
                   ON p.calc_history_id = (SELECT MAX(h.calc_history_id)
                                             FROM bq_calc_history h
                                            WHERE h.card_num = c.card_num AND h.is_canceled = 0)
            LEFT JOIN bq_session ps ON ps.session_id = p.session_id
            JOIN bq_fuel_transaction t
                   ON t.card_num = c.card_num
                  AND t.trans_date >= MAX(cs.period_begin, COALESCE(ps.period_end, cs.period_begin))
                  AND t.trans_date < cs.period_end
           WHERE cs.session_id = (SELECT MAX(x.session_id) FROM bq_session x)
             AND t.acquirer_id IN (SELECT a.acquirer_id FROM bq_acquirer_admission a
                                    WHERE a.cancel_user_id IS NULL)
           GROUP BY c.card_num) g
   WHERE s.session_id = (SELECT MAX(x.session_id) FROM bq_session x)
     AND g.calc_value >= s.min_value_for_send;
END;

CREATE VIEW bq_do_cancel_session AS
SELECT CAST(NULL AS INTEGER) AS SESSION_ID, CAST(NULL AS TEXT) AS AS_OF,
       CAST(NULL AS INTEGER) AS USER_ID WHERE 0;

CREATE TRIGGER bq_do_cancel_session_run INSTEAD OF INSERT ON bq_do_cancel_session
BEGIN
  SELECT RAISE(ABORT, 'Пользователь не найден')
   WHERE NOT EXISTS (SELECT 1 FROM bq_user u WHERE u.user_id = NEW.USER_ID);
  SELECT RAISE(ABORT, 'Неверная дата отмены')
   WHERE datetime(NEW.AS_OF) IS NULL;
  SELECT RAISE(ABORT, 'Не задан номер сессии')
   WHERE NEW.SESSION_ID IS NULL;
  SELECT RAISE(ABORT, 'Сессия не найдена')
   WHERE NOT EXISTS (SELECT 1 FROM bq_session s WHERE s.session_id = NEW.SESSION_ID);
  SELECT RAISE(ABORT, 'Сессия уже отменена')
   WHERE EXISTS (SELECT 1 FROM bq_session s
                  WHERE s.session_id = NEW.SESSION_ID AND s.cancel_date IS NOT NULL);
  -- Cancelling an older session would leave the newer one paying from a
  -- previous correction that no longer stands.
  SELECT RAISE(ABORT, 'Отменить можно только последнюю неотмененную сессию')
   WHERE EXISTS (SELECT 1 FROM bq_session s
                  WHERE s.session_id > NEW.SESSION_ID AND s.cancel_date IS NULL);

  -- Corrections cancelled one by one before keep their own stamp.
  UPDATE bq_calc_history
     SET is_canceled = 1,
         once_cancel_date = datetime(NEW.AS_OF),
         once_cancel_user_id = NEW.USER_ID,
         f_i_o = (SELECT u.user_name FROM bq_user u WHERE u.user_id = NEW.USER_ID),
         real_cancel_value = real_value
   WHERE session_id = NEW.SESSION_ID AND is_canceled = 0;
  UPDATE bq_session
     SET cancel_date = datetime(NEW.AS_OF),
         cancel_user_id = NEW.USER_ID,
         cancel_user_name = (SELECT u.user_name FROM bq_user u WHERE u.user_id = NEW.USER_ID)
   WHERE session_id = NEW.SESSION_ID;
END;

CREATE VIEW bq_do_cancel_calc_history AS
SELECT CAST(NULL AS INTEGER) AS CALC_HISTORY_ID, CAST(NULL AS NUMERIC) AS CARD_NUM,
       CAST(NULL AS TEXT) AS AS_OF, CAST(NULL AS INTEGER) AS USER_ID WHERE 0;

CREATE TRIGGER bq_do_cancel_calc_history_run INSTEAD OF INSERT ON bq_do_cancel_calc_history
BEGIN
  SELECT RAISE(ABORT, 'Пользователь не найден')
   WHERE NOT EXISTS (SELECT 1 FROM bq_user u WHERE u.user_id = NEW.USER_ID);
  SELECT RAISE(ABORT, 'Неверная дата отмены')
   WHERE datetime(NEW.AS_OF) IS NULL;
  SELECT RAISE(ABORT, 'Не задан номер поправки')
   WHERE NEW.CALC_HISTORY_ID IS NULL;
  SELECT RAISE(ABORT, 'Не задан номер карты')
   WHERE NEW.CARD_NUM IS NULL;
  SELECT RAISE(ABORT, 'Поправка не найдена')
   WHERE NOT EXISTS (SELECT 1 FROM bq_calc_history h WHERE h.calc_history_id = NEW.CALC_HISTORY_ID);
  -- The card number guards against cancelling a row the client no longer
  -- shows as it thinks.
  SELECT RAISE(ABORT, 'Номер карты не совпадает с картой поправки')
   WHERE NOT EXISTS (SELECT 1 FROM bq_calc_history h
                      WHERE h.calc_history_id = NEW.CALC_HISTORY_ID AND h.card_num = NEW.CARD_NUM);
  SELECT RAISE(ABORT, 'Сессия поправки отменена')
   WHERE EXISTS (SELECT 1 FROM bq_calc_history h JOIN bq_session s ON s.session_id = h.session_id
                  WHERE h.calc_history_id = NEW.CALC_HISTORY_ID AND s.cancel_date IS NOT NULL);
  SELECT RAISE(ABORT, 'Поправка уже отменена')
   WHERE EXISTS (SELECT 1 FROM bq_calc_history h
                  WHERE h.calc_history_id = NEW.CALC_HISTORY_ID AND h.is_canceled = 1);

  UPDATE bq_calc_history
     SET is_canceled = 1,
         once_cancel_date = datetime(NEW.AS_OF),
         once_cancel_user_id = NEW.USER_ID,
         f_i_o = (SELECT u.user_name FROM bq_user u WHERE u.user_id = NEW.USER_ID),
         real_cancel_value = real_value
   WHERE calc_history_id = NEW.CALC_HISTORY_ID;
END;

CREATE VIEW bq_do_set_acquirer_active AS
SELECT CAST(NULL AS INTEGER) AS ACQUIRER_ID, CAST(NULL AS INTEGER) AS ACTIVE,
       CAST(NULL AS TEXT) AS AS_OF, CAST(NULL AS INTEGER) AS USER_ID WHERE 0;

CREATE TRIGGER bq_do_set_acquirer_active_run INSTEAD OF INSERT ON bq_do_set_acquirer_active
BEGIN
  SELECT RAISE(ABORT, 'Пользователь не найден')
   WHERE NOT EXISTS (SELECT 1 FROM bq_user u WHERE u.user_id = NEW.USER_ID);
  SELECT RAISE(ABORT, 'Неверная дата изменения')
   WHERE datetime(NEW.AS_OF) IS NULL;
  SELECT RAISE(ABORT, 'Не задан эквайер')
   WHERE NEW.ACQUIRER_ID IS NULL;
  SELECT RAISE(ABORT, 'Эквайер не найден')
   WHERE NOT EXISTS (SELECT 1 FROM bq_acquirer a WHERE a.acquirer_id = NEW.ACQUIRER_ID);
  SELECT RAISE(ABORT, 'Признак активности эквайера должен быть 0 или 1')
   WHERE NEW.ACTIVE IS NULL OR NEW.ACTIVE NOT IN (0, 1);

  -- Admitting an admitted acquirer keeps its admission as it is.
  INSERT INTO bq_acquirer_admission (acquirer_id, create_date, create_user_id)
  SELECT a.acquirer_id, datetime(NEW.AS_OF), NEW.USER_ID
    FROM bq_acquirer a
   WHERE a.acquirer_id = NEW.ACQUIRER_ID
     AND NEW.ACTIVE = 1
     AND NOT EXISTS (SELECT 1 FROM bq_acquirer_admission x
                      WHERE x.acquirer_id = a.acquirer_id AND x.cancel_user_id IS NULL);
  UPDATE bq_acquirer_admission
     SET cancel_date = datetime(NEW.AS_OF),
         cancel_user_id = NEW.USER_ID
   WHERE acquirer_id = NEW.ACQUIRER_ID
     AND cancel_user_id IS NULL
     AND NEW.ACTIVE = 0;
END;

CREATE VIEW bq_do_set_param AS
SELECT CAST(NULL AS TEXT) AS PARAM_NAME, CAST(NULL AS INTEGER) AS PARAM_VALUE,
       CAST(NULL AS TEXT) AS AS_OF, CAST(NULL AS INTEGER) AS USER_ID WHERE 0;

CREATE TRIGGER bq_do_set_param_run INSTEAD OF INSERT ON bq_do_set_param
BEGIN
  SELECT RAISE(ABORT, 'Пользователь не найден')
   WHERE NOT EXISTS (SELECT 1 FROM bq_user u WHERE u.user_id = NEW.USER_ID);
  SELECT RAISE(ABORT, 'Неверная дата изменения')
   WHERE datetime(NEW.AS_OF) IS NULL;
  SELECT RAISE(ABORT, 'Не задано имя параметра')
   WHERE NEW.PARAM_NAME IS NULL;
  SELECT RAISE(ABORT, 'Неизвестный параметр расчета')
   WHERE NEW.PARAM_NAME NOT IN ('CALC_MONTH_COUNT', 'CALC_DELAY', 'MIN_VALUE_FOR_SEND');
  SELECT RAISE(ABORT, 'Не задано значение параметра')
   WHERE NEW.PARAM_VALUE IS NULL;
  SELECT RAISE(ABORT, 'Значение параметра должно быть целым числом')
   WHERE typeof(NEW.PARAM_VALUE) NOT IN ('integer', 'real')
      OR NEW.PARAM_VALUE <> CAST(NEW.PARAM_VALUE AS INTEGER);
  SELECT RAISE(ABORT, 'Количество месяцев расчета должно быть от 1 до 12')
   WHERE NEW.PARAM_NAME = 'CALC_MONTH_COUNT' AND NEW.PARAM_VALUE NOT BETWEEN 1 AND 12;
  SELECT RAISE(ABORT, 'Задержка расчета должна быть от 0 до 30 дней')
   WHERE NEW.PARAM_NAME = 'CALC_DELAY' AND NEW.PARAM_VALUE NOT BETWEEN 0 AND 30;
  SELECT RAISE(ABORT, 'Минимальное кол-во отправляемых бонусов должно быть от 1 до 99999')
   WHERE NEW.PARAM_NAME = 'MIN_VALUE_FOR_SEND' AND NEW.PARAM_VALUE NOT BETWEEN 1 AND 99999;

  INSERT OR REPLACE INTO bq_param (param_name, param_value, change_date, change_user_id)
  VALUES (NEW.PARAM_NAME, CAST(CAST(NEW.PARAM_VALUE AS INTEGER) AS TEXT),
          datetime(NEW.AS_OF), NEW.USER_ID);
END;

-- The package ----------------------------------------------------------------
-- Every procedure but GET_CAN_SERVICE needs a session user with the right to
-- the service: the window checks the right on opening, the database keeps
-- to it for any other caller too.

-- The one check of the session user: inserting into this view refuses the
-- whole call when no user is set or the user lacks the right.
CREATE VIEW bq_require_service_user AS
SELECT CAST(NULL AS INTEGER) AS CHECKED WHERE 0;

CREATE TRIGGER bq_require_service_user_run
INSTEAD OF INSERT ON bq_require_service_user
BEGIN
  SELECT RAISE(ABORT, 'Не задан пользователь сессии')
   WHERE NOT EXISTS (SELECT 1 FROM zel_session_user su WHERE su.id = 1 AND su.user_id IS NOT NULL);
  SELECT RAISE(ABORT, 'Нет права на сервис корректировки бонусов')
   WHERE NOT EXISTS (SELECT 1 FROM zel_session_user su JOIN bq_user u ON u.user_id = su.user_id
                      WHERE su.id = 1 AND u.can_service = 1);
END;

-- Only reads: a view without a trigger (see above).
CREATE VIEW zel_call_BQ_PACK_GET_CAN_SERVICE AS
SELECT CAST(COALESCE((SELECT u.can_service
                        FROM zel_session_user su
                        JOIN bq_user u ON u.user_id = su.user_id
                       WHERE su.id = 1), 0) AS INTEGER) AS RESULT;

CREATE VIEW zel_call_BQ_PACK_ADD_BQ_SESSION AS
SELECT CAST(NULL AS INTEGER) AS P_SESSION_ID WHERE 0;

CREATE TRIGGER zel_call_BQ_PACK_ADD_BQ_SESSION_run
INSTEAD OF INSERT ON zel_call_BQ_PACK_ADD_BQ_SESSION
BEGIN
  INSERT INTO bq_require_service_user (CHECKED) VALUES (1);
  INSERT INTO bq_do_add_session (AS_OF, USER_ID)
  SELECT datetime('now', 'localtime'), su.user_id FROM zel_session_user su WHERE su.id = 1;
  INSERT OR REPLACE INTO zel_call_out (name, value)
  SELECT 'P_SESSION_ID', MAX(s.session_id) FROM bq_session s;
END;

CREATE VIEW zel_call_BQ_PACK_CANCEL_BQ_SESSION AS
SELECT CAST(NULL AS INTEGER) AS P_SESSION_ID WHERE 0;

CREATE TRIGGER zel_call_BQ_PACK_CANCEL_BQ_SESSION_run
INSTEAD OF INSERT ON zel_call_BQ_PACK_CANCEL_BQ_SESSION
BEGIN
  INSERT INTO bq_require_service_user (CHECKED) VALUES (1);
  INSERT INTO bq_do_cancel_session (SESSION_ID, AS_OF, USER_ID)
  SELECT NEW.P_SESSION_ID, datetime('now', 'localtime'), su.user_id
    FROM zel_session_user su WHERE su.id = 1;
END;

CREATE VIEW zel_call_BQ_PACK_CANCEL_BQ_CALC_HISTORY AS
SELECT CAST(NULL AS INTEGER) AS P_CALC_HISTORY_ID, CAST(NULL AS NUMERIC) AS P_CARD_NUMBER WHERE 0;

CREATE TRIGGER zel_call_BQ_PACK_CANCEL_BQ_CALC_HISTORY_run
INSTEAD OF INSERT ON zel_call_BQ_PACK_CANCEL_BQ_CALC_HISTORY
BEGIN
  INSERT INTO bq_require_service_user (CHECKED) VALUES (1);
  INSERT INTO bq_do_cancel_calc_history (CALC_HISTORY_ID, CARD_NUM, AS_OF, USER_ID)
  SELECT NEW.P_CALC_HISTORY_ID, NEW.P_CARD_NUMBER, datetime('now', 'localtime'), su.user_id
    FROM zel_session_user su WHERE su.id = 1;
END;

CREATE VIEW zel_call_BQ_PACK_SET_ACQUIRER_ACTIVE AS
SELECT CAST(NULL AS INTEGER) AS P_ACQUIRER_ID, CAST(NULL AS INTEGER) AS P_ACTIVE WHERE 0;

CREATE TRIGGER zel_call_BQ_PACK_SET_ACQUIRER_ACTIVE_run
INSTEAD OF INSERT ON zel_call_BQ_PACK_SET_ACQUIRER_ACTIVE
BEGIN
  INSERT INTO bq_require_service_user (CHECKED) VALUES (1);
  INSERT INTO bq_do_set_acquirer_active (ACQUIRER_ID, ACTIVE, AS_OF, USER_ID)
  SELECT NEW.P_ACQUIRER_ID, NEW.P_ACTIVE, datetime('now', 'localtime'), su.user_id
    FROM zel_session_user su WHERE su.id = 1;
END;

CREATE VIEW zel_call_BQ_PACK_SET_BQ_PARAM AS
SELECT CAST(NULL AS TEXT) AS P_PARAM_NAME, CAST(NULL AS INTEGER) AS P_PARAM_VALUE WHERE 0;

CREATE TRIGGER zel_call_BQ_PACK_SET_BQ_PARAM_run
INSTEAD OF INSERT ON zel_call_BQ_PACK_SET_BQ_PARAM
BEGIN
  INSERT INTO bq_require_service_user (CHECKED) VALUES (1);
  INSERT INTO bq_do_set_param (PARAM_NAME, PARAM_VALUE, AS_OF, USER_ID)
  SELECT NEW.P_PARAM_NAME, NEW.P_PARAM_VALUE, datetime('now', 'localtime'), su.user_id
    FROM zel_session_user su WHERE su.id = 1;
END;
