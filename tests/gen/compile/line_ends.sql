-- Characters that end a line in C# (U+2028, U+2029, U+0085) inside string
-- literals and comments of the SQL, which every target keeps in its literal
-- of the statement: between the brackets [ ] [ ] [].
CREATE TABLE note (id INTEGER PRIMARY KEY, body TEXT /* kept [ ] */);

-- @find_note
SELECT id, body FROM note
 WHERE body = 'line[ ]sep' -- a comment [ ] to the line's end
    OR body = 'para[ ]sep' /* next [] line */
    OR body = @body;

-- @count_nel
SELECT count(*) FROM note WHERE body LIKE '%%';

-- @set_body
UPDATE note SET body = '[ ][ ][]\' WHERE id = ?;
