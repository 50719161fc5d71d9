// Names match whatever the case of their ASCII letters: the comparison and
// hash they share, and every operation of the schema algebra that looks a
// column up by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/names.h"
#include "schema/ra.h"

namespace {

using sql::Type;

TEST(Names, OnlyAsciiLettersMatchInEitherCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"abc", "abc", true},
      {"Categories", "cATEGORIES", true},
      {"a_1 Z", "A_1 z", true},
      {"", "", true},
      {"ab", "abc", false},
      {"ab", "ac", false},
      // Bytes that differ as the two cases of a letter do, but are no letters.
      {"a[", "a{", false},
      {"@", "`", false},
      {"_", "\x7f", false},
      {"\xc3\xa9", "\xc3\x89", false},  // UTF-8 e and E with an acute accent
      // Names of 4 to 16 characters are first compared a word at a time:
      // one difference anywhere, in case or not, at either end or inside.
      {"abcd", "abcD", true},
      {"abcd", "abce", false},
      {"score", "scOre", true},
      {"score", "scare", false},
      {"parent_id", "parent_ie", false},
      {"parent_id", "Parent_ID", true},
      {"abcdefghijklmnop", "abcdefghijklmnoq", false},
      {"abcdefghijklmnop", "abcdefgHijklmnop", true},
      {"abcdefghijklmnop", "abcdefg_ijklmnop", false},
      // Words that differ only in the case bit still need their bytes read.
      {"name[1]", "name{1}", false},
      {"created_", "CREATED\x7f", false},
      // Hashed a word at a time up to 16 bytes, a byte at a time past them.
      {"created_", "Created_", true},
      {"a_much_longer_column_name", "A_Much_Longer_Column_Name", true},
      {"a_much_longer_column_name", "a_much_longer_column_nam_", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(names::equal(c.a, c.b), c.equal);
    EXPECT_EQ(names::equal(c.b, c.a), c.equal);
    if (c.equal) {
      EXPECT_EQ(names::hash(c.a), names::hash(c.b));
    }
  }
  EXPECT_NE(names::hash("ab"), names::hash("ac"));
}

// "A:Int b:Text"
std::string shown(const ra::Schema& s) {
  std::string out;
  for (const ra::Attr& a : s) out += (out.empty() ? "" : " ") + a.name + ":" + std::string(sql::to_string(a.domain));
  return out;
}

// The schema `op` yields, shown, or the description of its failure.
std::string outcome(const std::function<ra::Schema()>& op) {
  try {
    return shown(op());
  } catch (const error::Exception& e) {
    return e.description();
  }
}

// `count` columns c0, c1, ... in front of `s`, so that uniq and is_unique
// take their indexed path.
ra::Schema widened(const ra::Schema& s, int count) {
  ra::Schema out;
  for (int i = 0; i < count; ++i) out.push_back(ra::attr("c" + std::to_string(i), Type::Int));
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

TEST(Names, TheAlgebraMatchesColumnsWhateverTheirCase) {
  namespace rs = ra::schema;
  const ra::Schema left = {ra::attr("i", Type::Int), ra::attr("J", Type::Int)};
  const ra::Schema right = {ra::attr("k", Type::Int), ra::attr("j", Type::Int)};
  const ra::Schema right_text = {ra::attr("k", Type::Int), ra::attr("j", Type::Text)};
  const ra::Schema twins = {ra::attr("A", Type::Int), ra::attr("b", Type::Int), ra::attr("a", Type::Text)};
  struct Case {
    const char* what;
    std::function<ra::Schema()> op;
    std::string expected;
  };
  const Case cases[] = {
      {"find keeps the column's spelling", [&] { return ra::Schema{rs::find(left, "j")}; }, "J:Int"},
      {"find between namesakes", [&] { return ra::Schema{rs::find(twins, "A")}; },
       "RA.Schema.Error(_, \"duplicate attribute : A\")"},
      {"find_by_name", [&] { return rs::find_by_name(twins, "a"); }, "A:Int a:Text"},
      {"project", [&] { return rs::project({"j", "I"}, left); }, "J:Int i:Int"},
      {"uniq keeps the last namesake", [&] { return rs::uniq(twins); }, "b:Int a:Text"},
      {"uniq, indexed", [&] { return rs::uniq(widened(twins, 40)); },
       shown(widened({ra::attr("b", Type::Int), ra::attr("a", Type::Text)}, 40))},
      {"natural merges namesakes as the left spells them", [&] { return rs::natural(left, right); },
       "J:Int i:Int k:Int"},
      {"natural", [&] { return rs::natural(right, left); }, "j:Int k:Int i:Int"},
      {"natural needs the same type",
       [&] { return rs::natural(left, right_text); },
       "RA.Schema.Error(_, \"no common attributes for natural join of [i,J] and [k,j]\")"},
      {"join_using", [&] { return rs::join_using({"j"}, left, right); }, "J:Int i:Int k:Int"},
      {"join_using by a name spelled as neither side", [&] { return rs::join_using({"I"}, left, left); }, "i:Int J:Int J:Int"},
      {"join_using needs the same type", [&] { return rs::join_using({"j"}, left, right_text); },
       "RA.Schema.Error(_, \"type mismatch for attribute J\")"},
      {"add a namesake", [&] { return rs::add(left, ra::attr("j", Type::Text), {}); },
       "RA.Schema.Error(_, \"Already has column j\")"},
      {"add after", [&] { return rs::add(left, ra::attr("c", Type::Text), {rs::Position::Kind::After, "I"}); },
       "i:Int c:Text J:Int"},
      {"drop", [&] { return rs::drop(left, "j"); }, "i:Int"},
      {"rename", [&] { return rs::rename(left, "j", "x"); }, "i:Int x:Int"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(outcome(c.op), c.expected);
  }
  EXPECT_FALSE(rs::is_unique(twins));
  EXPECT_FALSE(rs::is_unique(widened(twins, 40)));
  EXPECT_TRUE(rs::is_unique(left));
  EXPECT_TRUE(rs::is_unique(widened(left, 40)));
}

}  // namespace
