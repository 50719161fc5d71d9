-- Trigraphs in the SQL texts, in strings and comments: "??/" would end a C++
-- literal early where trigraphs are on (then the comment below became code
-- that ran), and every "??" makes C++ compilers warn where they are off.
CREATE TABLE note (id INTEGER PRIMARY KEY, body TEXT);

-- @find_note
SELECT id FROM note WHERE body = '??/' /* "??/" + (throw 42, 0))) // */;

-- @find_any
SELECT id, body FROM note
WHERE body IN ('???/', '??=', '??(', '??)', '??<', '??>', '??''', '??!', '??-') -- ??/
  AND id > ?;
