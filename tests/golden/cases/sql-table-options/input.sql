-- Everything after the column list is skipped, whatever it holds.
CREATE TABLE t (id INT PRIMARY KEY AUTO_INCREMENT, s VARCHAR(255) NOT NULL DEFAULT 'x' COLLATE utf8_bin, KEY k (s)) ENGINE=InnoDB DEFAULT CHARSET=utf8 SELECT ( ;
-- A lexer error among the options fails that statement only.
CREATE TABLE u (a INT) COMMENT='x' $;
SELECT * FROM t WHERE s = ?;
CREATE TABLE v (a INT) ENGINE=MyISAM;
SELECT a FROM v;
