// Light reading of statement texts: the table of a single-table select (the
// one a recordset may write to), single statements, and statement shapes
// read one after another into the same buffers.
#include <gtest/gtest.h>

#include <string>

#include "ado/sql_shape.h"
#include "ado/sql_text.h"

namespace {

using ado::detail::IsSingleStatement;
using ado::detail::SingleTableOf;

// A select on one table yields that table's name as written, brackets kept and alias dropped;
// joins, comma lists, Distinct, Group By, Union, subqueries, Select Into, a second statement, an
// open quote, a missing name, other statements and empty text all yield an empty string.
TEST(SqlText, SingleTableOfASelect) {
  struct Case {
    const char* sql;
    const char* table;
  };
  // Keywords inside quotes or comments, and FROMAGE, which merely begins with From, must not be
  // read as the From of the select.
  const Case cases[] = {
      {"Select * From PriceList Where BrandID = 3 Order By PartNO", "PriceList"},
      {"select PartID, EName from Pta7 where PartNO = 'A-1'", "Pta7"},
      {"Select * From [Price List] As P Where P.BrandID = 1", "[Price List]"},
      {"Select * From Pta7 P Where P.PartID = 1", "Pta7"},
      {"Select * From Pta7;", "Pta7"},
      {"  Select * From Pta7 ;  ", "Pta7"},
      {"Select * From Pta7 -- a comment\n Where PartID = 1", "Pta7"},
      {"Select * From Pta7 /* a comment */ Where PartID = 1", "Pta7"},
      {"Select * From Pta7 Where EName = 'Join the Union Group from Select'", "Pta7"},
      {"Select Count(*) As N From Pta7 Where PartID In (1, 2)", "Pta7"},
      {"SELECT * FROM Pta7 WHERE FROMAGE = 1", "Pta7"},
      // Not a single table.
      {"Select * From Pta7 P Inner Join Pta8 Q On P.PartID = Q.PartID", ""},
      {"Select * From Pta7, Pta8", ""},
      {"Select Distinct PartNO From Pta7", ""},
      {"Select PartNO From Pta7 Group By PartNO", ""},
      {"Select * From Pta7 Union Select * From Pta8", ""},
      {"Select * From Pta7 Where PartID In (Select PartID From Pta8)", ""},
      {"Select * Into Copy7 From Pta7", ""},
      {"Select * From Pta7; Select * From Pta8", ""},
      {"Select * From Pta7 Where EName = 'open", ""},
      {"Select 1", ""},
      {"Select * From Where", ""},
      {"Update Pta7 Set EName = 'x'", ""},
      {"", ""},
  };
  // Streaming the text names the failing case, since every case shares this one line.
  for (const auto& c : cases) EXPECT_EQ(SingleTableOf(c.sql), c.table) << c.sql;
}

// A semicolon inside quotes or brackets does not end a statement, and one closing semicolon, with
// spaces or a comment after it, is still one statement.
TEST(SqlText, SingleStatement) {
  struct Case {
    const char* sql;
    bool single;
  };
  const Case cases[] = {
      {"Delete From Pta7", true},
      {"Delete From Pta7;", true},
      {"Delete From Pta7 ;  -- done", true},
      {"Update Pta7 Set EName = 'a;b'", true},
      {"Update [a;b] Set EName = 1", true},
      {"Delete From Pta7; Delete From Pta8", false},
      {"Delete From Pta7;;", false},
      {"Update Pta7 Set EName = 'open; Delete From Pta8", true},  // left to the engine
  };
  // An unclosed quote swallows the rest of the text, so the case counts as single and the engine
  // is left to reject it.
  for (const auto& c : cases) EXPECT_EQ(IsSingleStatement(c.sql), c.single) << c.sql;
}

TEST(SqlText, ShapesReadIntoOneBufferMatchShapesReadAlone) {
  // A long statement, then shorter ones, one kept as written, into the same buffers.
  const std::string statements[] = {
      "Insert Into Pta7 (PartNO, EName, TName, Price) Values ('A-1', 'a long English name', 'x', 12.5)",
      "Update Pta7 Set Price = -3 Where PartNO = 'B''2'",
      "Create Table T (A Integer)",
      "Select * From Pta7 Where PartID = 5 Order By 1",
      "Delete From Pta7 Where PartNO = ''",
  };
  // Kept across the loop so that each ShapeInto must overwrite everything the longer statement
  // before it left, text and literals alike.
  ado::detail::SqlShape reused;
  for (const auto& sql : statements) {
    ado::detail::ShapeInto(sql, reused);
    const auto alone = ado::detail::ShapeOf(sql);
    EXPECT_EQ(reused.text, alone.text) << sql;
    EXPECT_EQ(reused.cacheable, alone.cacheable) << sql;
    ASSERT_EQ(reused.literals.size(), alone.literals.size()) << sql;
    for (std::size_t i = 0; i < alone.literals.size(); ++i) {
      EXPECT_EQ(reused.literals[i].kind, alone.literals[i].kind) << sql;
      EXPECT_EQ(reused.literals[i].text, alone.literals[i].text) << sql;
      EXPECT_EQ(reused.literals[i].integer, alone.literals[i].integer) << sql;
      EXPECT_EQ(reused.literals[i].negative, alone.literals[i].negative) << sql;
    }
  }
  // Shaping the update again after the shorter statements must still give its own text, with -3
  // and 'B''2' each bound as a literal.
  ado::detail::ShapeInto(statements[1], reused);
  EXPECT_EQ(reused.text, "Update Pta7 Set Price = ? Where PartNO = ?");
}

}  // namespace
