// The syntax tree the ActionScript compiler reads its source into.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kxas {

enum class Kind
{
    // expressions
    Number,
    String,
    True,
    False,
    Null,
    Undefined,
    Identifier,
    This,
    Array,    // kids: elements
    Object,   // kids: values; names: the keys
    Function, // text: name (empty for an expression); names: parameters; kids: body
    Member,   // kids: object, key expression (a String for obj.name)
    Call,     // kids: callee, arguments
    New,      // kids: constructor, arguments
    Unary,    // text: operator; kids: operand
    Binary,   // text: operator; kids: left, right
    Logical,  // text: "&&" or "||"
    Conditional,
    Assign,   // text: "=" or the compound operator ("+=" ...); kids: target, value
    Update,   // text: "++" or "--"; prefix; kids: target
    Sequence, // kids: expressions, the last one gives the value
    // statements
    Var,      // names: variables; kids: initial values (null where none)
    ExprStatement,
    If,       // kids: test, then, else (null when none)
    While,    // kids: test, body
    DoWhile,  // kids: body, test
    For,      // kids: init (statement or null), test (null), update (null), body
    ForIn,    // text: variable; prefix: declared with var; kids: object, body
    Switch,   // kids: discriminant, then the cases
    Case,     // kids: test (null for default), statements
    Break,
    Continue,
    Return,   // kids: value (null for none)
    Block,    // kids: statements
    Try,      // text: catch variable; kids: block, catch block (null), finally block (null)
    Throw,
    Empty,
};

struct Node
{
    Kind kind;
    int line = 0;
    std::string text;
    double number = 0;
    bool prefix = false;
    std::vector<std::string> names;
    std::vector<std::unique_ptr<Node>> kids;

    Node(Kind k, int l) : kind(k), line(l) {}
};

using NodePtr = std::unique_ptr<Node>;

// The script's statements, or null with error set ("line N: ...").
std::vector<NodePtr> Parse(std::string_view source, std::string& error, bool& ok);

} // namespace kxas
