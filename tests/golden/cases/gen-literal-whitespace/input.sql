-- Blanks and tabs that start a continued line, and tabs, reach every target's
-- literal as they are.
CREATE TABLE notes (body TEXT);
INSERT INTO notes VALUES ('first line
    indented
	tabbed	and	inside');
SELECT body
  FROM notes
 WHERE body <> '	';
