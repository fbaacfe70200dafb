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

-- OUT values of the last package call (see the package script).
CREATE TABLE zel_call_out (
  name   TEXT NOT NULL PRIMARY KEY,
  value
);
