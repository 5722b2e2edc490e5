-- The two database files supplied with the program, both SQLite:
--   CorvaneBrisal.mdb  the template of a new installation (the main database here)
--   Projects.mdb       the installations list (attached as "projects")
-- The template holds only the tables and columns of the oldest layout, so that the
-- first open of a new installation runs the whole schema upgrade.
-- Texts compare without regard to case (COLLATE NOCASE), Booleans are 1 and 0,
-- dates are 'yyyy-MM-dd HH:mm:ss' texts, autonumbers never reuse an id.

CREATE TABLE CORVANELIST (
  IdCorvaneDDBB   INTEGER PRIMARY KEY AUTOINCREMENT,
  IP              TEXT(50) COLLATE NOCASE,
  Port            INTEGER,
  Description     TEXT(50) COLLATE NOCASE,
  IdCorvaneDevice TEXT(50) COLLATE NOCASE,
  IsTCPIPClient   BOOLEAN NOT NULL DEFAULT 1,
  Connected       BOOLEAN NOT NULL DEFAULT 0,
  ColorInt        INTEGER DEFAULT 9803157,
  VisualTOP       INTEGER DEFAULT 10,
  VisualLEFT      INTEGER DEFAULT 10
);

CREATE TABLE CORVANELISTITEMS (
  IdCorvaneDDBB INTEGER,
  CH1Status     INTEGER,
  CH2Status     INTEGER,
  CH1StatusStr  TEXT COLLATE NOCASE,
  CH2StatusStr  TEXT COLLATE NOCASE,
  CH1OnAir      INTEGER,
  CH2OnAir      INTEGER,
  CH1AudioTx    INTEGER,
  CH1AudioRx    INTEGER,
  CH2AudioTx    INTEGER,
  CH2AudioRx    INTEGER
);

CREATE TABLE EQUIPMENTTYPE (
  Id         INTEGER,
  DescDevice TEXT COLLATE NOCASE,
  DescText   TEXT COLLATE NOCASE
);
INSERT INTO EQUIPMENTTYPE (Id, DescDevice, DescText) VALUES (0, 'CORVANE_BRISAL', 'Corvane Brisal');
INSERT INTO EQUIPMENTTYPE (Id, DescDevice, DescText) VALUES (1, 'CORVANE_OSTRAND', 'Corvane Ostrand');
INSERT INTO EQUIPMENTTYPE (Id, DescDevice, DescText) VALUES (2, 'CORVANE_TALUM', 'Corvane Talum');
INSERT INTO EQUIPMENTTYPE (Id, DescDevice, DescText) VALUES (3, 'CORVANE_VASTREL', 'Corvane Vastrel');

CREATE TABLE RELATIONEQUIPMENTTYPE (
  IdCorvaneDDBB   INTEGER,
  IdEquipmentType INTEGER
);

CREATE TABLE CONTACTBOOK (
  IdContact     INTEGER PRIMARY KEY AUTOINCREMENT,
  IdCorvaneDDBB INTEGER,
  Description   TEXT(50) COLLATE NOCASE,
  Phone1        TEXT(50) COLLATE NOCASE,
  Phone2        TEXT(50) COLLATE NOCASE,
  URI           TEXT(100) COLLATE NOCASE,
  IdObject      TEXT COLLATE NOCASE
);

CREATE TABLE PROFILES (
  IdProfile     INTEGER PRIMARY KEY AUTOINCREMENT,
  IdCorvaneDDBB INTEGER,
  Description   TEXT COLLATE NOCASE,
  IdObj         TEXT COLLATE NOCASE
);

CREATE TABLE PROFILEAUDIOFORMATS (
  IdProfileItem INTEGER PRIMARY KEY AUTOINCREMENT,
  IdProfile     INTEGER,
  Format        TEXT(50) COLLATE NOCASE,
  DisplayName   TEXT(50) COLLATE NOCASE,
  Mode          TEXT(50) COLLATE NOCASE,
  Law           TEXT(50) COLLATE NOCASE,
  AutoSync      TEXT(50) COLLATE NOCASE,
  SampleRate    INTEGER,
  BitRate       INTEGER,
  SampleBits    INTEGER
);

CREATE TABLE REGISTERINGEVENTSTEMPLATE (
  Id              INTEGER PRIMARY KEY AUTOINCREMENT,
  DateTimeEvent   TEXT,
  IdCorvaneDevice TEXT COLLATE NOCASE,
  Equipment       TEXT(50) COLLATE NOCASE,
  EventId         INTEGER,
  EventText       TEXT(250) COLLATE NOCASE,
  EquipmentType   TEXT(50) COLLATE NOCASE
);
CREATE INDEX IX_REGISTERINGEVENTS_DATE ON REGISTERINGEVENTSTEMPLATE (DateTimeEvent);

ATTACH DATABASE 'Projects.mdb' AS projects;
CREATE TABLE projects.PROJECTLIST (
  IdProject   INTEGER PRIMARY KEY AUTOINCREMENT,
  Description TEXT(255) COLLATE NOCASE,
  IsLastOpen  BOOLEAN NOT NULL DEFAULT 0
);
DETACH DATABASE projects;
