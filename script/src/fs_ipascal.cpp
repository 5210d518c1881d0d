/*
 * Keeps the PascalScript grammar as one XML text and returns it as a string that is built once.
 * The parser element sets the lexical rules: line comments after //, block comments in braces or
 * in (* *), single-quoted strings, $ before hex numbers, the reserved words, and error texts err1
 * to err20. Later elements name those texts in their err attributes. The elements after the parser
 * are productions that refer to each other by element name. A program leads to an optional uses
 * clause and a block, a block leads to declaration sections and a compound statement, and
 * statements, expressions, designators and procedure or function declarations each break down
 * further in turn.
 */
#include "script/fs_ipascal.h"

namespace {

// A raw string literal, so the XML needs no C++ escaping of quotes or backslashes; inside it the
// markup itself writes '<' and '>' as &#60; and &#62;. The productions are built from a few
// structure words: sequence for steps in order, switch and optionalswitch for alternatives,
// optional for a part that may be absent, and loop and optionalloop for repeats. A text attribute
// on a loop gives the character between repeats, such as ',' between uses-clause files and ';'
// between statements. Two-character operators such as ':=', '>=', '<>' and '<=' are written as two
// char elements, the second marked skip="0", and in relop they come before the one-character '>'
// and '<'.
const char* const kGrammar = R"XML(<?xml version="1.0"?>
<language text="PascalScript">
  <parser>
    <commentline1 text="//"/>
    <commentblock1 text="{,}"/>
    <commentblock2 text="(*,*)"/>
    <stringquotes text="'"/>
    <hexsequence text="$"/>
    <keywords>
      <and/><array/><begin/><break/><case/><const/><continue/><div/><do/><downto/>
      <else/><end/><except/><exit/><finally/><for/><function/><goto/><if/><in/>
      <is/><label/><mod/><not/><of/><or/><procedure/><program/><repeat/><shl/>
      <shr/><then/><to/><try/><until/><uses/><var/><while/><with/><xor/>
    </keywords>
    <errors>
      <err1 text="Identifier expected"/>
      <err2 text="Expression expected"/>
      <err3 text="Statement expected"/>
      <err4 text="':' expected"/>
      <err5 text="';' expected"/>
      <err6 text="'.' expected"/>
      <err7 text="')' expected"/>
      <err8 text="']' expected"/>
      <err9 text="'=' expected"/>
      <err10 text="'BEGIN' expected"/>
      <err11 text="'END' expected"/>
      <err12 text="'OF' expected"/>
      <err13 text="'THEN' expected"/>
      <err14 text="'UNTIL' expected"/>
      <err15 text="'TO' or 'DOWNTO' expected"/>
      <err16 text="'DO' expected"/>
      <err17 text="'FINALLY' or 'EXCEPT' expected"/>
      <err18 text="'[' expected"/>
      <err19 text="'..' expected"/>
      <err20 text="'&#62;' expected"/>
    </errors>
  </parser>
  <types/>
  <empty/>
  <program>
    <optional>
      <keyword text="PROGRAM"/>
      <ident err="err1"/>
      <char text=";" err="err5"/>
    </optional>
    <optional>
      <usesclause/>
    </optional>
    <block/>
    <char text="." err="err6"/>
  </program>
  <usesclause node="uses">
    <keyword text="USES"/>
    <loop text=",">
      <string add="file" err="err1"/>
    </loop>
    <char text=";" err="err5"/>
  </usesclause>
  <block>
    <optionalloop>
      <declsection/>
    </optionalloop>
    <compoundstmt err="err10"/>
  </block>
  <declsection>
    <switch>
      <constsection/>
      <varsection/>
      <proceduredeclsection/>
    </switch>
  </declsection>
  <constsection>
    <keyword text="CONST"/>
    <loop>
      <constantdecl/>
    </loop>
  </constsection>
  <constantdecl node="const">
    <ident add="ident" err="err1" term="1"/>
    <char text="=" err="err9"/>
    <expression err="err2"/>
    <char text=";" err="err5"/>
  </constantdecl>
  <varsection>
    <keyword text="VAR"/>
    <loop>
      <varlist/>
      <char text=";" err="err5"/>
    </loop>
  </varsection>
  <varlist node="var">
    <loop text=",">
      <ident add="ident" err="err1" term="1"/>
    </loop>
    <char text=":" err="err4"/>
    <typeident err="err1"/>
    <optional>
      <initvalue/>
    </optional>
  </varlist>
  <typeident>
    <optional>
      <array/>
    </optional>
    <ident add="type"/>
  </typeident>
  <array node="array">
    <keyword text="ARRAY"/>
    <optional>
      <char text="["/>
      <loop text=",">
        <arraydim err="err2"/>
      </loop>
      <char text="]" err="err8"/>
    </optional>
    <keyword text="OF" err="err12"/>
  </array>
  <arraydim node="dim">
    <switch>
      <sequence>
        <expression/>
        <char text="."/>
        <char text="." skip="0"/>
        <expression/>
      </sequence>
      <expression/>
    </switch>
  </arraydim>
  <initvalue node="init">
    <char text="="/>
    <expression err="err2"/>
  </initvalue>
  <expression node="expr">
    <simpleexpression/>
    <optionalloop>
      <relop/>
      <simpleexpression/>
    </optionalloop>
  </expression>
  <simpleexpression>
    <optional>
      <char text="-" add="op" addtext="unminus"/>
    </optional>
    <term/>
    <optionalloop>
      <addop/>
      <term/>
    </optionalloop>
  </simpleexpression>
  <term>
    <factor/>
    <optionalloop>
      <mulop/>
      <factor/>
    </optionalloop>
  </term>
  <factor>
    <switch>
      <designator/>
      <number add="number"/>
      <string add="string"/>
      <sequence>
        <char text="(" add="op"/>
        <expression err="err2"/>
        <char text=")" add="op" err="err7"/>
      </sequence>
      <sequence>
        <keyword text="NOT" add="op" addtext="not"/>
        <factor err="err2"/>
      </sequence>
      <sequence>
        <char text="["/>
        <setconstructor err="err2"/>
        <char text="]" err="err8"/>
      </sequence>
      <sequence>
        <char text="&#60;"/>
        <frstring/>
        <char text="&#62;" err="err20"/>
      </sequence>
    </switch>
  </factor>
  <setconstructor node="set">
    <loop text=",">
      <setnode/>
    </loop>
  </setconstructor>
  <setnode>
    <expression/>
    <optional>
      <char text="." add="range"/>
      <char text="." err="err6"/>
      <expression/>
    </optional>
  </setnode>
  <relop>
    <switch>
      <sequence>
        <char text="&#62;"/>
        <char text="=" skip="0" add="op" addtext="&#62;="/>
      </sequence>
      <sequence>
        <char text="&#60;"/>
        <char text="&#62;" skip="0" add="op" addtext="&#60;&#62;"/>
      </sequence>
      <sequence>
        <char text="&#60;"/>
        <char text="=" skip="0" add="op" addtext="&#60;="/>
      </sequence>
      <char text="&#62;" add="op" addtext="&#62;"/>
      <char text="&#60;" add="op" addtext="&#60;"/>
      <char text="=" add="op" addtext="="/>
      <keyword text="IN" add="op" addtext="in"/>
      <keyword text="IS" add="op" addtext="is"/>
    </switch>
  </relop>
  <addop>
    <switch>
      <char text="+" add="op"/>
      <char text="-" add="op"/>
      <keyword text="OR" add="op" addtext="or"/>
      <keyword text="XOR" add="op" addtext="xor"/>
    </switch>
  </addop>
  <mulop>
    <switch>
      <char text="*" add="op"/>
      <char text="/" add="op"/>
      <keyword text="DIV" add="op" addtext="div"/>
      <keyword text="MOD" add="op" addtext="mod"/>
      <keyword text="AND" add="op" addtext="and"/>
      <keyword text="SHL" add="op" addtext="shl"/>
      <keyword text="SHR" add="op" addtext="shr"/>
    </switch>
  </mulop>
  <designator node="dsgn">
    <optional>
      <char text="@" add="addr"/>
    </optional>
    <ident add="node"/>
    <optionalloop>
      <switch>
        <sequence>
          <char text="."/>
          <keyword add="node" err="err1"/>
        </sequence>
        <sequence>
          <char text="[" add="node"/>
          <exprlist err="err2"/>
          <char text="]" err="err8"/>
        </sequence>
        <sequence>
          <char text="("/>
          <exprlist err="err2"/>
          <char text=")" err="err7"/>
        </sequence>
      </switch>
    </optionalloop>
  </designator>
  <exprlist>
    <optionalloop text=",">
      <expression/>
    </optionalloop>
  </exprlist>
  <statement>
    <optionalswitch>
      <simplestatement/>
      <structstmt/>
    </optionalswitch>
  </statement>
  <stmtlist>
    <loop text=";">
      <statement/>
    </loop>
  </stmtlist>
  <simplestatement>
    <switch>
      <assignstmt/>
      <callstmt/>
      <switch>
        <keyword text="BREAK" node="break"/>
        <keyword text="CONTINUE" node="continue"/>
        <keyword text="EXIT" node="exit"/>
      </switch>
    </switch>
  </simplestatement>
  <assignstmt node="assignstmt">
    <designator/>
    <char text=":"/>
    <char text="=" skip="0" err="err9"/>
    <expression err="err2"/>
  </assignstmt>
  <callstmt node="callstmt">
    <designator/>
  </callstmt>
  <structstmt>
    <switch>
      <compoundstmt/>
      <conditionalstmt/>
      <loopstmt/>
      <trystmt/>
      <withstmt/>
    </switch>
  </structstmt>
  <compoundstmt node="compoundstmt">
    <keyword text="BEGIN"/>
    <stmtlist/>
    <keyword text="END" err="err5"/>
  </compoundstmt>
  <conditionalstmt>
    <switch>
      <ifstmt/>
      <casestmt/>
    </switch>
  </conditionalstmt>
  <ifstmt node="ifstmt">
    <keyword text="IF"/>
    <expression err="err2"/>
    <keyword text="THEN" err="err13"/>
    <statement node="thenstmt"/>
    <optional>
      <keyword text="ELSE"/>
      <statement node="elsestmt"/>
    </optional>
  </ifstmt>
  <casestmt node="casestmt">
    <keyword text="CASE"/>
    <expression err="err2"/>
    <keyword text="OF" err="err12"/>
    <loop text=";" skip="1">
      <caseselector/>
    </loop>
    <optional>
      <keyword text="ELSE"/>
      <statement/>
    </optional>
    <optional>
      <char text=";"/>
    </optional>
    <keyword text="END" err="err11"/>
  </casestmt>
  <caseselector node="caseselector">
    <setconstructor err="err2"/>
    <char text=":" err="err4"/>
    <statement/>
  </caseselector>
  <loopstmt>
    <switch>
      <repeatstmt/>
      <whilestmt/>
      <forstmt/>
    </switch>
  </loopstmt>
  <repeatstmt node="repeatstmt">
    <keyword text="REPEAT"/>
    <stmtlist/>
    <keyword text="UNTIL" err="err14"/>
    <expression err="err2"/>
  </repeatstmt>
  <whilestmt node="whilestmt">
    <keyword text="WHILE"/>
    <expression err="err2"/>
    <keyword text="DO" err="err16"/>
    <statement/>
  </whilestmt>
  <forstmt node="forstmt">
    <keyword text="FOR"/>
    <ident add="ident" err="err1"/>
    <char text=":" err="err4"/>
    <char text="=" skip="0" err="err9"/>
    <expression err="err2"/>
    <switch err="err15">
      <keyword text="TO"/>
      <keyword text="DOWNTO" add="downto"/>
    </switch>
    <expression err="err2"/>
    <keyword text="DO" err="err16"/>
    <statement/>
  </forstmt>
  <trystmt node="trystmt">
    <keyword text="TRY"/>
    <stmtlist/>
    <switch err="err17">
      <sequence>
        <keyword text="FINALLY"/>
        <stmtlist node="finallystmt"/>
      </sequence>
      <sequence>
        <keyword text="EXCEPT"/>
        <stmtlist node="exceptstmt"/>
      </sequence>
    </switch>
    <keyword text="END" err="err11"/>
  </trystmt>
  <withstmt node="with">
    <keyword text="WITH"/>
    <loop text=",">
      <designator err="err2"/>
    </loop>
    <keyword text="DO" err="err16"/>
    <statement/>
  </withstmt>
  <proceduredeclsection>
    <switch>
      <proceduredecl/>
      <functiondecl/>
    </switch>
  </proceduredeclsection>
  <proceduredecl node="procedure">
    <procedureheading/>
    <char text=";" err="err5"/>
    <block/>
    <char text=";" err="err5"/>
  </proceduredecl>
  <procedureheading>
    <keyword text="PROCEDURE"/>
    <ident add="name" err="err1"/>
    <optional>
      <formalparameters/>
    </optional>
  </procedureheading>
  <functiondecl node="function">
    <functionheading/>
    <char text=";" err="err5"/>
    <block/>
    <char text=";" err="err5"/>
  </functiondecl>
  <functionheading>
    <keyword text="FUNCTION"/>
    <ident add="name" err="err1"/>
    <optional>
      <formalparameters/>
    </optional>
    <char text=":" err="err4"/>
    <ident add="type" err="err1"/>
  </functionheading>
  <formalparameters node="parameters">
    <char text="("/>
    <optionalloop text=";">
      <formalparam/>
    </optionalloop>
    <char text=")" err="err7"/>
  </formalparameters>
  <formalparam>
    <optionalswitch>
      <keyword text="VAR" node="varparams"/>
      <keyword text="CONST"/>
    </optionalswitch>
    <varlist/>
  </formalparam>
</language>
)XML";

}  // namespace

// Returns the grammar text. Every call returns a reference to the same string, which lives until
// the program ends, so a caller may keep the reference instead of copying the text.
const std::string& fsPascalScriptGrammar() {
  // A function-local static is built from the literal on the first call only. C++11 makes that
  // first initialization happen once even when several threads call at the same time, and later
  // calls skip the copy entirely.
  static const std::string grammar = kGrammar;
  return grammar;
}
