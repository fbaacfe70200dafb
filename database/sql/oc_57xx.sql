-- Schema oc_57xx: the translation database. Projects (dpr) hold forms (dfm);
-- a form holds the Russian phrases collected from it for translation.

CREATE TABLE dpr (
  id_dpr  INTEGER NOT NULL PRIMARY KEY,
  name    VARCHAR(255) NOT NULL UNIQUE
);

CREATE TABLE dfm (
  id_dfm       INTEGER NOT NULL PRIMARY KEY,
  fk_dpr       INTEGER NOT NULL REFERENCES dpr (id_dpr),
  name         VARCHAR(255) NOT NULL,
  is_translit  INTEGER NOT NULL DEFAULT 0 CHECK (is_translit IN (0, 1)),
  UNIQUE (fk_dpr, name)
);

CREATE TABLE lang_phrase (
  id_phrase    INTEGER NOT NULL PRIMARY KEY,
  fk_dfm       INTEGER NOT NULL REFERENCES dfm (id_dfm),
  phrase       VARCHAR(4000) NOT NULL,
  note         VARCHAR(4000),
  create_date  DATETIME NOT NULL,
  UNIQUE (fk_dfm, phrase)
);

-- Where a package call's body puts its OUT values. Each connection copies
-- what is written here into a table of its own (see the package scripts),
-- so this view stays empty and no call ever writes this file for them.
CREATE VIEW zel_call_out AS
SELECT CAST(NULL AS TEXT) AS name, NULL AS value WHERE 0;
