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

-- Result types: aggregates over REAL, TEXT and DATETIME columns, REAL
-- arithmetic and a column declared without a type, which holds a text or a
-- number alike.
CREATE TABLE fine (
  id INTEGER PRIMARY KEY,
  amount REAL NOT NULL,
  reason TEXT NOT NULL,
  charged DATETIME NOT NULL,
  note
);

-- @charge_three
INSERT INTO fine (amount, reason, charged, note) VALUES
  (1.25, 'damage', '2024-05-02 10:00:00', 'torn page'),
  (2.5, 'late', '2024-06-01 12:30:00', @note),
  (0.75, 'lost card', '2024-04-15 08:00:00', 42);

-- @fine_stats
SELECT avg(amount) AS mean, max(amount) AS highest, sum(amount) AS total,
  max(reason) AS last_reason, max(charged) AS latest FROM fine;

-- @fines_over
SELECT id, amount * 1.5 AS with_fee, note FROM fine WHERE amount * 1.5 > @least ORDER BY id;

-- A text whose second line begins with blanks reaches the database with them.
-- @indented_note
SELECT 'due:
   in March' AS note;
