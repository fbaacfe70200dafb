-- Main file of a correction database folder: the file the host opens.
-- Every schema of the folder is a file "<schema>.sqlite" beside it, attached
-- under the schema's name; the list below says which ones belong here, so a
-- host can attach them without knowing the folder's contents.
CREATE TABLE zel_schema (
  schema_name  VARCHAR(30)  NOT NULL PRIMARY KEY,
  file_name    VARCHAR(255) NOT NULL
);
