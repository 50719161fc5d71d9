-- Names and texts that OCaml reads unlike the other targets: parameters
-- named in capitals (an OCaml label starts in lower case) and a text whose
-- lines begin with blanks and tabs.
CREATE TABLE person (Id INTEGER PRIMARY KEY, Name TEXT NOT NULL);

-- @FindPerson
SELECT Id, Name FROM person WHERE Id = @Id OR Name = @Name;

-- @Rename
UPDATE person SET Name = @Name WHERE Id = @Id;

-- @Indented
SELECT 'one
  two
	three' AS text FROM person WHERE Id = :Id;
