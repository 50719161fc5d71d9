-- Schema-qualified tables, keyword names of WITH's tables and after IN,
-- RETURNING before ORDER BY and LIMIT, calls as index columns, upserts
-- after INSERT ... SELECT, and a base window in OVER.
CREATE TABLE main.key (id INTEGER PRIMARY KEY, value TEXT, hits INTEGER);
CREATE TABLE temp.staging (id INTEGER, value TEXT);
CREATE INDEX main.key_value ON key (lower(value), abs(hits) DESC);

-- name: with_keyword_name
WITH count AS (SELECT id FROM key WHERE hits > @min) SELECT value FROM key WHERE id IN count;

-- name: pop_oldest
DELETE FROM main.key WHERE hits < @limit_hits RETURNING id, value ORDER BY id LIMIT @n;

-- name: bump
UPDATE key SET hits = hits + 1 WHERE value LIKE @pattern RETURNING id, hits ORDER BY hits DESC LIMIT 10;

-- name: merge_staging
INSERT INTO main.key (id, value) SELECT id, value FROM staging WHERE true
ON CONFLICT (id) DO UPDATE SET value = excluded.value, hits = key.hits + @bonus RETURNING id;

-- name: ranked
SELECT id, rank() OVER (w ORDER BY hits DESC) AS r FROM key WINDOW w AS (PARTITION BY value);

-- As in SQLite, ON after FROM's last table is its join condition.
INSERT INTO key (id, value) SELECT id, value FROM staging ON CONFLICT DO NOTHING;
