-- FILTER and window functions; a windowed call is not an aggregate.
CREATE TABLE loans (id INT, member INT, days INT, book TEXT);
SELECT count(*) FILTER (WHERE days > ?) AS late FROM loans;
SELECT member, rank() OVER (PARTITION BY member ORDER BY days DESC) AS r, sum(days) OVER w AS running FROM loans WHERE book <> ? WINDOW w AS (ORDER BY id ROWS BETWEEN ? PRECEDING AND CURRENT ROW);
