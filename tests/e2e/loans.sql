-- A lending library's members and loans, for the end-to-end tests of
-- RETURNING, upserts and multi-row VALUES. A line "-- @name" names the
-- statement after it.

CREATE TABLE member (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  visits INT NOT NULL DEFAULT 0
);

CREATE TABLE loan (
  id INTEGER PRIMARY KEY,
  member_id INT NOT NULL REFERENCES member (id),
  title TEXT NOT NULL,
  due TEXT
);

-- @sign_up
INSERT INTO member (email, name) VALUES (@email, @name) RETURNING id, visits;

-- A known address renames the member and counts a visit.
-- @visit
INSERT INTO member (email, name, visits) VALUES (@email, @name, 1)
  ON CONFLICT (email) DO UPDATE SET name = excluded.name, visits = visits + excluded.visits
  RETURNING id, name, visits;

-- @sign_up_once
INSERT INTO member (email, name) VALUES (?, ?) ON CONFLICT DO NOTHING;

-- @lend_two
INSERT INTO loan (member_id, title, due) VALUES (@member, @first, '2025-03-01'), (@member, @second, '2025-03-15');

-- @extend
UPDATE loan SET due = @due WHERE member_id = @member RETURNING id, title, due;

-- @give_back
DELETE FROM loan WHERE id = @id RETURNING title;

-- @members
SELECT id, email, name, visits FROM member ORDER BY id;

-- @loans_of
SELECT id, title, due FROM loan WHERE member_id = @member ORDER BY id;

-- The C# checks of reading columns. A loan with its member's columns, NULL
-- when no member has the loan's member_id.
-- @loan_with_member
SELECT l.title, l.due, m.id AS member, m.visits
  FROM loan AS l LEFT JOIN member AS m ON m.id = l.member_id
 WHERE l.id = @id;

-- A field of a JSON text: a column of type Any, holding a number, a text or
-- NULL.
-- @json_field
SELECT json_extract(@doc, @path) AS value;

-- A text whose second line begins with blanks reaches the database with them.
-- @indented_note
SELECT 'due:
   in March' AS note;
