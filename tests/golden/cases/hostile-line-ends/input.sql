-- mixed line ends
CREATE TABLE t (a INT);SELECT a -- a comment FROM t;
-- [tamzo] name=secondSELECT a
 FROM t WHERE a = ?;
