-- Schema krz_for53xx: loyalty cards, their fuel transactions and the bonus
-- corrections calculated from them.
--
-- Dates are text 'YYYY-MM-DD HH:MM:SS' in local time (periods 'YYYY-MM-DD'),
-- so they sort and compare as text. Every view column is a plain column of a
-- table, so that its declared type reaches the client unchanged.

-- People who work with the service. can_service is the right to use it.
CREATE TABLE bq_user (
  user_id      INTEGER NOT NULL PRIMARY KEY,
  login        VARCHAR(30) NOT NULL UNIQUE,
  user_name    VARCHAR(40) NOT NULL,
  can_service  INTEGER NOT NULL DEFAULT 0 CHECK (can_service IN (0, 1))
);

-- The user of the connection that calls the package. Who works belongs to
-- the connection, not to the file: every connection keeps its own user (the
-- host sets it, see SetSessionUser in ZelDatabase.h) and gives the package
-- the function zel_session_user_id(), null while no user is set. A trigger
-- of this file cannot read the connection's TEMP tables, hence the function;
-- a connection without it cannot call the procedures that need a user.
CREATE VIEW zel_session_user AS
SELECT 1 AS id, zel_session_user_id() AS user_id;

-- Where a package call's body puts its OUT values. Each connection copies
-- what is written here into a table of its own (see the package scripts),
-- so this view stays empty and no call ever writes this file for them.
CREATE VIEW zel_call_out AS
SELECT CAST(NULL AS TEXT) AS name, NULL AS value WHERE 0;

CREATE TABLE bq_card (
  card_num     INTEGER NOT NULL PRIMARY KEY,
  holder_name  VARCHAR(40),
  issue_date   DATETIME NOT NULL
);

CREATE TABLE bq_acquirer (
  acquirer_id  INTEGER NOT NULL PRIMARY KEY,
  name         VARCHAR(40) NOT NULL,
  in_work      INTEGER NOT NULL DEFAULT 1 CHECK (in_work IN (0, 1)),
  in_work_krz  NUMERIC NOT NULL DEFAULT 1 CHECK (in_work_krz IN (0, 1)),
  -- "[id] name", as the settings list shows it.
  full_name    VARCHAR(83) GENERATED ALWAYS AS ('[' || acquirer_id || '] ' || name) STORED
);

-- Admission of an acquirer to the correction calculation. A withdrawal keeps
-- the row and stamps it, so the history of who admitted and withdrew stays.
CREATE TABLE bq_acquirer_admission (
  admission_id    INTEGER NOT NULL PRIMARY KEY,
  acquirer_id     INTEGER NOT NULL REFERENCES bq_acquirer (acquirer_id),
  create_date     DATETIME NOT NULL,
  create_user_id  INTEGER NOT NULL REFERENCES bq_user (user_id),
  cancel_date     DATETIME,
  cancel_user_id  INTEGER REFERENCES bq_user (user_id),
  CHECK ((cancel_date IS NULL) = (cancel_user_id IS NULL))
);
-- At most one admission in force per acquirer.
CREATE UNIQUE INDEX ux_bq_acquirer_admission_in_force
  ON bq_acquirer_admission (acquirer_id) WHERE cancel_user_id IS NULL;
CREATE INDEX ix_bq_acquirer_admission_acquirer
  ON bq_acquirer_admission (acquirer_id, admission_id);

CREATE TABLE bq_fuel_transaction (
  transaction_id  INTEGER NOT NULL PRIMARY KEY,
  trans_date      DATETIME NOT NULL,
  card_num        INTEGER NOT NULL REFERENCES bq_card (card_num),
  acquirer_id     INTEGER NOT NULL REFERENCES bq_acquirer (acquirer_id),
  bonus_amount    NUMERIC(12,2) NOT NULL
);
-- Covers the calculation: one range per card, no table look-ups.
CREATE INDEX ix_bq_fuel_transaction_card
  ON bq_fuel_transaction (card_num, trans_date, acquirer_id, bonus_amount);

-- Settings of the calculation, one row per setting. Values are kept as the
-- text they were given; the calculation checks them when it runs.
CREATE TABLE bq_param (
  param_name      VARCHAR(20) NOT NULL PRIMARY KEY,
  param_value     VARCHAR(4000) NOT NULL,
  change_date     DATETIME,
  change_user_id  INTEGER REFERENCES bq_user (user_id)
);

-- One calculation run. The settings and the period it used are kept with it:
-- period_end is also the point up to which its corrections have paid the
-- card's transactions. User names are kept as they were at the time.
CREATE TABLE bq_session (
  session_id          INTEGER NOT NULL PRIMARY KEY,
  create_date         DATETIME NOT NULL,
  create_user_id      INTEGER NOT NULL REFERENCES bq_user (user_id),
  create_user_name    VARCHAR(40) NOT NULL,
  cancel_date         DATETIME,
  cancel_user_id      INTEGER REFERENCES bq_user (user_id),
  cancel_user_name    VARCHAR(40),
  calc_month_count    INTEGER NOT NULL,
  calc_delay          INTEGER NOT NULL,
  min_value_for_send  INTEGER NOT NULL,
  period_begin        DATE NOT NULL,
  period_end          DATE NOT NULL,
  CHECK ((cancel_date IS NULL) = (cancel_user_id IS NULL))
);

-- One card's correction in a session. f_i_o is the name of who cancelled it,
-- empty while it stands: the client treats the column as required.
CREATE TABLE bq_calc_history (
  calc_history_id      INTEGER NOT NULL PRIMARY KEY,
  session_id           INTEGER NOT NULL REFERENCES bq_session (session_id),
  card_num             NUMERIC(16) NOT NULL REFERENCES bq_card (card_num),
  real_value           NUMERIC(12,2) NOT NULL,
  calc_value           NUMERIC(12,2) NOT NULL,
  calc_date            DATETIME NOT NULL,
  previous_value       NUMERIC(12,2),
  previous_date        DATETIME,
  is_canceled          INTEGER NOT NULL DEFAULT 0 CHECK (is_canceled IN (0, 1)),
  once_cancel_date     DATETIME,
  once_cancel_user_id  INTEGER REFERENCES bq_user (user_id),
  f_i_o                VARCHAR(40) NOT NULL DEFAULT '',
  real_cancel_value    NUMERIC(12,2),
  CHECK ((is_canceled = 1) = (once_cancel_date IS NOT NULL))
);
CREATE INDEX ix_bq_calc_history_session
  ON bq_calc_history (session_id, card_num);
-- The card's standing corrections, newest last: finds the previous one.
CREATE INDEX ix_bq_calc_history_card_valid
  ON bq_calc_history (card_num, calc_history_id) WHERE is_canceled = 0;

-- Views read by the client ------------------------------------------------

CREATE VIEW v_bq_session AS
SELECT s.session_id        AS SESSION_ID,
       s.create_date       AS CREATE_DATE,
       s.create_user_id    AS CREATE_USER_ID,
       s.create_user_name  AS CREATE_USER_NAME,
       s.cancel_date       AS CANCEL_DATE,
       s.cancel_user_id    AS CANCEL_USER_ID,
       s.cancel_user_name  AS CANCEL_USER_NAME,
       s.calc_month_count  AS CALC_MONTH_COUNT,
       m.session_id        AS MAX_SESSION_ID
  FROM bq_session s
  JOIN bq_session m ON m.session_id = (SELECT MAX(x.session_id) FROM bq_session x);

CREATE VIEW v_bq_calc_history AS
SELECT h.calc_history_id      AS CALC_HISTORY_ID,
       h.session_id           AS SESSION_ID,
       h.card_num             AS CARD_NUM,
       h.real_value           AS REAL_VALUE,
       h.calc_value           AS CALC_VALUE,
       h.calc_date            AS CALC_DATE,
       h.previous_value       AS PREVIOUS_VALUE,
       h.previous_date        AS PREVIOUS_DATE,
       h.is_canceled          AS IS_CANCELED,
       h.once_cancel_date     AS ONCE_CANCEL_DATE,
       h.once_cancel_user_id  AS ONCE_CANCEL_USER_ID,
       h.f_i_o                AS F_I_O,
       h.real_cancel_value    AS REAL_CANCEL_VALUE
  FROM bq_calc_history h;

CREATE VIEW V_BQ_ACQUIRER AS
SELECT a.acquirer_id  AS ID,
       a.name         AS NAME,
       a.in_work      AS IN_WORK,
       a.in_work_krz  AS IN_WORK_KRZ,
       a.full_name    AS FULL_NAME
  FROM bq_acquirer a;

-- One row per acquirer that was ever admitted: its latest admission, which is
-- the one in force when there is one. The settings list joins acquirers to
-- this view, so it must never hold two rows for one acquirer.
CREATE VIEW V_BQ_ALLOW_ACQUIRER AS
SELECT a.acquirer_id     AS ACQUIRER_ID,
       a.cancel_user_id  AS CANCEL_USER_ID
  FROM bq_acquirer_admission a
 WHERE a.admission_id = (SELECT MAX(b.admission_id)
                           FROM bq_acquirer_admission b
                          WHERE b.acquirer_id = a.acquirer_id);

CREATE VIEW v_bq_param AS
SELECT p.param_name   AS PARAM_NAME,
       p.param_value  AS PARAM_VALUE
  FROM bq_param p;
