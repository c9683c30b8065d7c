/*
 * Turns ActionScript source text into a tree of Node objects, or into an error message that
 * carries a line number. Lexer cuts the text into tokens on demand, and Parser holds one of them,
 * m_tok, as its lookahead; it decides from that token by recursive descent and never goes back to
 * an earlier one. Statements call down into expressions, which run from loosest to tightest
 * binding: Expression, Assignment, Conditional, Binary, Unary, Postfix, Primary. A SyntaxError
 * thrown at any depth unwinds to Parse, the entry point. The positions of a node's kids and names
 * carry meaning, so an absent part is stored as null instead of being left out.
 */
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/swf/kxasast.h"

namespace kxas {
namespace {

// Keywords have no type of their own: "if" arrives as a Name, and the parser compares its text.
// That is what lets a keyword serve as a member name or an object key.
enum class Tok
{
    End,
    Name,
    Number,
    String,
    Punct,
};

struct Token
{
    // The default matters: Next returns an untouched token at the end of the source, and does so
    // again on each further call.
    Tok type = Tok::End;
    std::string text; // name, punctuator or decoded string
    double number = 0;
    int line = 1;
    // Set when a line break lies between the previous token and this one. EndStatement, return and
    // postfix ++/-- depend on it.
    bool newlineBefore = false;
};

// The message stays free of the line number; Parse puts the two together.
struct SyntaxError : std::runtime_error
{
    SyntaxError(int l, const std::string& what) : std::runtime_error(what), line(l) {}
    int line;
};

// Bytes from 0x80 up count as letters, so names in UTF-8 pass through whole without being decoded.
// The parameter is unsigned because std::isalpha is undefined for negative values other than EOF.
bool IsNameStart(unsigned char c)
{
    return std::isalpha(c) || c == '_' || c == '$' || c >= 0x80;
}

bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || std::isdigit(c);
}

// Picks the length by the size of the code point and puts six bits in each trailing byte. For
// 0x20AC the third case applies: 0xE0|2, 0x80|2, 0x80|0x2C, giving E2 82 AC.
void AppendUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Keeps a view of the source, not a copy, so the text must outlive the lexer. Token text is copied
// out and has no such tie.
class Lexer
{
public:
    explicit Lexer(std::string_view src) : m_src(src) {}

    Token Next()
    {
        Token t;
        t.newlineBefore = SkipSpace();
        // Taken after the skipping and before the token is read, so a string continued over
        // several lines reports the line it starts on.
        t.line = m_line;
        if (m_pos >= m_src.size())
            return t;
        const unsigned char c = m_src[m_pos];
        if (IsNameStart(c)) {
            const std::size_t start = m_pos;
            while (m_pos < m_src.size() && IsNameChar(m_src[m_pos]))
                ++m_pos;
            t.type = Tok::Name;
            t.text = m_src.substr(start, m_pos - start);
            return t;
        }
        // A dot starts a number only when a digit follows: ".5" is a number, while the dot in
        // "a.b" falls through to the punctuators.
        if (std::isdigit(c) || (c == '.' && m_pos + 1 < m_src.size() && std::isdigit(uint8_t(m_src[m_pos + 1])))) {
            t.type = Tok::Number;
            t.number = ReadNumber();
            return t;
        }
        if (c == '"' || c == '\'') {
            t.type = Tok::String;
            t.text = ReadString(char(c));
            return t;
        }
        // The first match wins, so an operator must stand before any shorter one that it begins
        // with. With ">>" ahead of ">>>=", the text "a >>>= 1" would fall apart into ">>" and
        // ">=".
        static const char* const puncts[] = {">>>=", "===", "!==", ">>>", "<<=", ">>=", "==", "!=", "<=", ">=", "&&",
                                             "||",   "++",  "--",  "+=",  "-=",  "*=",  "/=", "%=", "&=", "|=", "^=",
                                             "<<",   ">>",  "{",   "}",   "(",   ")",   "[",  "]",  ";",  ",",  "<",
                                             ">",    "+",   "-",   "*",   "/",   "%",   "&",  "|",  "^",  "!",  "~",
                                             "?",    ":",   "=",   "."};
        for (const char* p : puncts) {
            const std::string_view punct(p);
            if (m_src.substr(m_pos, punct.size()) == punct) {
                m_pos += punct.size();
                t.type = Tok::Punct;
                t.text = punct;
                return t;
            }
        }
        throw SyntaxError(m_line, "unexpected character '" + std::string(1, char(c)) + "'");
    }

private:
    // True when a line ended.
    bool SkipSpace()
    {
        bool newline = false;
        while (m_pos < m_src.size()) {
            const char c = m_src[m_pos];
            if (c == '\n') {
                ++m_line;
                newline = true;
                ++m_pos;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++m_pos;
            } else if (m_src.substr(m_pos, 3) == "\xEF\xBB\xBF" || m_src.substr(m_pos, 2) == "\xC2\xA0") {
                m_pos += m_src[m_pos] == '\xEF' ? 3 : 2; // byte-order mark, no-break space
            } else if (m_src.substr(m_pos, 2) == "//") {
                // Stops on the line break without taking it; the next round counts it and sets
                // newline.
                while (m_pos < m_src.size() && m_src[m_pos] != '\n')
                    ++m_pos;
            } else if (m_src.substr(m_pos, 2) == "/*") {
                const int line = m_line;
                const std::size_t end = m_src.find("*/", m_pos + 2);
                if (end == std::string_view::npos)
                    throw SyntaxError(line, "unterminated comment");
                for (std::size_t i = m_pos; i < end; ++i)
                    if (m_src[i] == '\n') {
                        ++m_line;
                        newline = true;
                    }
                m_pos = end + 2;
            } else {
                break;
            }
        }
        return newline;
    }

    // Reads hexadecimal or decimal; a leading zero alone does not mean octal, so "010" is 10. No
    // sign is read here, since Unary handles it. The caller guarantees a digit, or a dot with a
    // digit behind it, at m_pos.
    double ReadNumber()
    {
        const std::size_t start = m_pos;
        if (m_src[m_pos] == '0' && m_pos + 1 < m_src.size() && (m_src[m_pos + 1] == 'x' || m_src[m_pos + 1] == 'X')) {
            m_pos += 2;
            // Summed as a double, so a long hexadecimal number loses low bits by rounding instead
            // of wrapping as an integer would. "0xFF" goes 15, then 15 * 16 + 15 = 255.
            double value = 0;
            const std::size_t digits = m_pos;
            while (m_pos < m_src.size() && std::isxdigit(uint8_t(m_src[m_pos])))
                value = value * 16 + std::stoi(std::string(1, m_src[m_pos++]), nullptr, 16);
            if (m_pos == digits)
                throw SyntaxError(m_line, "hexadecimal number without digits");
            CheckNumberEnd();
            return value;
        }
        while (m_pos < m_src.size() && std::isdigit(uint8_t(m_src[m_pos])))
            ++m_pos;
        // The dot belongs to the number even with no digit behind it, so "1.x" fails in
        // CheckNumberEnd, while "1..x" is the number "1." followed by a member access.
        if (m_pos < m_src.size() && m_src[m_pos] == '.')
            for (++m_pos; m_pos < m_src.size() && std::isdigit(uint8_t(m_src[m_pos]));)
                ++m_pos;
        if (m_pos < m_src.size() && (m_src[m_pos] == 'e' || m_src[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_src.size() && (m_src[m_pos] == '+' || m_src[m_pos] == '-'))
                ++m_pos;
            const std::size_t digits = m_pos;
            while (m_pos < m_src.size() && std::isdigit(uint8_t(m_src[m_pos])))
                ++m_pos;
            if (m_pos == digits)
                throw SyntaxError(m_line, "exponent without digits");
        }
        CheckNumberEnd();
        double value = 0;
        const char* first = m_src.data() + start;
        std::from_chars(first, m_src.data() + m_pos, value); // locale-free
        return value;
    }

    // Keeps "3px" or "0x1G" from being split into a number and a name, which would show up later
    // as a more confusing error.
    void CheckNumberEnd()
    {
        if (m_pos < m_src.size() && IsNameChar(m_src[m_pos]))
            throw SyntaxError(m_line, "malformed number");
    }

    // Takes exactly count digits and leaves what follows as text: "\x414" is "A" and then "4".
    // Fewer digits are an error, also at the end of the source.
    unsigned HexDigits(int count)
    {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_pos >= m_src.size() || !std::isxdigit(uint8_t(m_src[m_pos])))
                throw SyntaxError(m_line, "malformed escape sequence");
            const char d = m_src[m_pos++];
            value = value * 16 + unsigned(std::isdigit(uint8_t(d)) ? d - '0' : (std::tolower(d) - 'a' + 10));
        }
        return value;
    }

    std::string ReadString(char quote)
    {
        // Errors name the line of the opening quote, since m_line moves on with each continued
        // line.
        const int line = m_line;
        std::string out;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_src.size() || m_src[m_pos] == '\n')
                throw SyntaxError(line, "unterminated string");
            const char c = m_src[m_pos++];
            if (c == quote)
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_src.size())
                throw SyntaxError(line, "unterminated string");
            const char e = m_src[m_pos++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            // Appends a real zero byte, so the text may hold one in the middle and must be handled
            // by its length, not as a C string. Octal is not read: "\012" gives the zero byte,
            // then "12".
            case '0': out += '\0'; break;
            case 'x': AppendUtf8(out, HexDigits(2)); break;
            case 'u': {
                unsigned cp = HexDigits(4);
                // A surrogate pair written as two escapes is one character.
                if (cp >= 0xD800 && cp < 0xDC00 && m_src.substr(m_pos, 2) == "\\u") {
                    // If the second escape turns out not to be a low surrogate, the position
                    // returns here and the main loop decodes that escape as a character of its
                    // own.
                    const std::size_t save = m_pos;
                    m_pos += 2;
                    const unsigned low = HexDigits(4);
                    if (low >= 0xDC00 && low < 0xE000)
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    else
                        m_pos = save;
                }
                AppendUtf8(out, cp);
                break;
            }
            // The backslash and the line break add nothing to the string, but the line must still
            // be counted.
            case '\n': ++m_line; break; // a line continued
            case '\r':
                if (m_pos < m_src.size() && m_src[m_pos] == '\n')
                    ++m_pos;
                ++m_line;
                break;
            // An unknown escape stands for the character itself; this is also how an escaped quote
            // or backslash gets through.
            default: out += e; break;
            }
        }
    }

    std::string_view m_src;
    std::size_t m_pos = 0;
    int m_line = 1;
};

bool IsAssignOp(const std::string& p)
{
    for (const char* op : {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", ">>>="})
        if (p == op)
            return true;
    return false;
}

// Binary operators by precedence, loosest first (the logical ones apart).
int BinaryPrecedence(const Token& t, bool noIn)
{
    if (t.type == Tok::Name) {
        if (t.text == "instanceof" || (t.text == "in" && !noIn))
            return 7;
        return -1;
    }
    if (t.type != Tok::Punct)
        return -1;
    static const std::pair<const char*, int> table[] = {
        {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5},  {"==", 6}, {"!=", 6}, {"===", 6}, {"!==", 6},
        {"<", 7},  {">", 7},  {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {">>>", 8}, {"+", 9}, {"-", 9},
        {"*", 10}, {"/", 10}, {"%", 10}};
    for (const auto& [op, prec] : table)
        if (t.text == op)
            return prec;
    return -1;
}

// Each parsing method starts with m_tok on the first token of its construct and returns with m_tok
// on the first token after it.
class Parser
{
public:
    // Reads the first token at once, so a lexical error can be thrown from the constructor itself;
    // Parse therefore builds the parser inside its try block.
    explicit Parser(std::string_view src) : m_lex(src) { Advance(); }

    std::vector<NodePtr> Program()
    {
        std::vector<NodePtr> statements;
        while (m_tok.type != Tok::End)
            statements.push_back(Statement());
        return statements;
    }

private:
    void Advance() { m_tok = m_lex.Next(); }
    bool IsPunct(const char* p) const { return m_tok.type == Tok::Punct && m_tok.text == p; }
    bool IsName(const char* n) const { return m_tok.type == Tok::Name && m_tok.text == n; }
    // Reports the line of the lookahead token, which may lie below the construct that is
    // incomplete.
    [[noreturn]] void Fail(const std::string& what) const { throw SyntaxError(m_tok.line, what); }
    std::string Describe() const
    {
        switch (m_tok.type) {
        case Tok::End: return "end of script";
        case Tok::String: return "a string";
        case Tok::Number: return "a number";
        default: return "'" + m_tok.text + "'";
        }
    }
    void Expect(const char* p)
    {
        if (!IsPunct(p))
            Fail(std::string("expected '") + p + "' but found " + Describe());
        Advance();
    }
    bool Accept(const char* p)
    {
        if (!IsPunct(p))
            return false;
        Advance();
        return true;
    }
    std::string Identifier()
    {
        if (m_tok.type != Tok::Name)
            Fail("expected a name but found " + Describe());
        std::string name = m_tok.text;
        Advance();
        return name;
    }
    // A statement ends at ";", or without one before "}", at the end or at a line break.
    void EndStatement()
    {
        if (Accept(";"))
            return;
        // The closing brace is left in place for Block or Switch to take. Two expressions on one
        // line, as in "a b", reach the error below.
        if (IsPunct("}") || m_tok.type == Tok::End || m_tok.newlineBefore)
            return;
        Fail("expected ';' but found " + Describe());
    }
    // Stamps the node with the line of the current token, so it is mostly called before Advance,
    // while that token is still the keyword or operator concerned.
    NodePtr Make(Kind k) const { return std::make_unique<Node>(k, m_tok.line); }

    NodePtr Statement()
    {
        // Counts this level for as long as the method runs, on each way out.
        const Depth depth(*this);
        if (IsPunct("{"))
            return Block();
        if (Accept(";"))
            return Make(Kind::Empty);
        if (m_tok.type == Tok::Name) {
            // A reference into m_tok, not a copy: after Advance it shows the next word. Whatever
            // depends on the keyword must be settled before that, as the choice between Break and
            // Continue is.
            const std::string& w = m_tok.text;
            if (w == "var") {
                NodePtr n = VarList(false);
                EndStatement();
                return n;
            }
            if (w == "function") {
                // Returned without an ExprStatement around it, which tells a declaration from a
                // function used as a value. The semicolon is optional and no line break is needed
                // behind the brace.
                NodePtr f = FunctionNode(true);
                Accept(";");
                return f;
            }
            if (w == "if") {
                NodePtr n = Make(Kind::If);
                Advance();
                n->kids.push_back(ParenExpression());
                n->kids.push_back(Statement());
                // The innermost open "if" gets here first, so in "if (a) if (b) x; else y;" the
                // else belongs to b. The kids are condition, then-part and else-part, the last
                // null if absent.
                if (IsName("else")) {
                    Advance();
                    n->kids.push_back(Statement());
                } else {
                    n->kids.push_back(nullptr);
                }
                return n;
            }
            if (w == "while") {
                NodePtr n = Make(Kind::While);
                Advance();
                n->kids.push_back(ParenExpression());
                n->kids.push_back(Statement());
                return n;
            }
            if (w == "do") {
                // The kids follow the source: body first, then condition, the reverse of While.
                NodePtr n = Make(Kind::DoWhile);
                Advance();
                n->kids.push_back(Statement());
                if (!IsName("while"))
                    Fail("expected 'while' but found " + Describe());
                Advance();
                n->kids.push_back(ParenExpression());
                Accept(";");
                return n;
            }
            if (w == "for")
                return For();
            if (w == "switch")
                return Switch();
            if (w == "break" || w == "continue") {
                NodePtr n = Make(w == "break" ? Kind::Break : Kind::Continue);
                Advance();
                EndStatement();
                return n;
            }
            if (w == "return") {
                NodePtr n = Make(Kind::Return);
                Advance();
                // A line break directly after the keyword ends the statement: with x on the next
                // line, the return has no value and x becomes a statement of its own. Throw has no
                // such test, as it needs an operand.
                if (IsPunct(";") || IsPunct("}") || m_tok.type == Tok::End || m_tok.newlineBefore)
                    n->kids.push_back(nullptr);
                else
                    n->kids.push_back(Expression(false));
                EndStatement();
                return n;
            }
            if (w == "throw") {
                NodePtr n = Make(Kind::Throw);
                Advance();
                n->kids.push_back(Expression(false));
                EndStatement();
                return n;
            }
            if (w == "try")
                return Try();
            // Without this, "with (o) {" would be read as a call of a function named with, and the
            // message would complain about a missing semicolon.
            if (w == "with" || w == "class" || w == "import")
                Fail("'" + w + "' is not supported");
        }
        // A leading "{" was already taken as a block and a leading "function" as a declaration, so
        // either needs parentheses to start an expression statement.
        NodePtr n = Make(Kind::ExprStatement);
        n->kids.push_back(Expression(false));
        EndStatement();
        return n;
    }

    NodePtr Block()
    {
        NodePtr n = Make(Kind::Block);
        Expect("{");
        while (!IsPunct("}")) {
            // Statement would also fail at the end of the script, but could not say that the brace
            // is what is absent.
            if (m_tok.type == Tok::End)
                Fail("expected '}' but found end of script");
            n->kids.push_back(Statement());
        }
        Advance();
        return n;
    }

    NodePtr ParenExpression()
    {
        Expect("(");
        NodePtr e = Expression(false);
        Expect(")");
        return e;
    }

    // Expects m_tok on "var" and leaves the statement end to the caller, since For uses it too.
    // names[i] and kids[i] belong together: "var a, b = 2" gives names a, b and kids null, 2.
    NodePtr VarList(bool noIn)
    {
        NodePtr n = Make(Kind::Var);
        Advance(); // var
        do {
            n->names.push_back(Identifier());
            if (Accept(":")) // a type annotation, which AVM1 does not check
                Identifier();
            // Assignment, not Expression, so that a comma starts the next variable instead of
            // joining the value.
            n->kids.push_back(Accept("=") ? Assignment(noIn) : nullptr);
        } while (Accept(","));
        return n;
    }

    // Both forms begin alike, so the first part is parsed once with "in" held back, and the token
    // behind it decides which loop this is.
    NodePtr For()
    {
        // Kept because the node is made only after the first part has been read, when m_tok may be
        // on a later line.
        const int line = m_tok.line;
        Advance();
        Expect("(");
        NodePtr init;
        if (IsName("var")) {
            init = VarList(true);
        } else if (!IsPunct(";")) {
            init = Make(Kind::ExprStatement);
            init->kids.push_back(Expression(true));
        }
        if (init && IsName("in")) {
            NodePtr n = std::make_unique<Node>(Kind::ForIn, line);
            if (init->kind == Kind::Var) {
                // An initial value is refused as well as a second name, so "for (var k = 0 in o)"
                // fails.
                if (init->names.size() != 1 || init->kids[0])
                    Fail("for-in takes one variable");
                n->text = init->names[0];
                // In a ForIn node, prefix means that the loop declares its variable with var.
                n->prefix = true;
            } else if (init->kids[0]->kind == Kind::Identifier) {
                n->text = init->kids[0]->text;
            } else {
                Fail("for-in takes a variable name");
            }
            Advance();
            n->kids.push_back(Expression(false));
            Expect(")");
            n->kids.push_back(Statement());
            return n;
        }
        // The four kids are start, condition, step and body; "for (;;)" gives null for the first
        // three.
        NodePtr n = std::make_unique<Node>(Kind::For, line);
        n->kids.push_back(std::move(init));
        Expect(";");
        n->kids.push_back(IsPunct(";") ? nullptr : Expression(false));
        Expect(";");
        n->kids.push_back(IsPunct(")") ? nullptr : Expression(false));
        Expect(")");
        n->kids.push_back(Statement());
        return n;
    }

    // Each Case node holds its test as kids[0], null for default, and its statements after that.
    // "case 1: f(); break;" gives the number, an ExprStatement and a Break. The cases keep their
    // source order, default included, so falling through can be followed from the tree.
    NodePtr Switch()
    {
        NodePtr n = Make(Kind::Switch);
        Advance();
        n->kids.push_back(ParenExpression());
        Expect("{");
        bool hasDefault = false;
        while (!Accept("}")) {
            NodePtr c = Make(Kind::Case);
            if (IsName("case")) {
                Advance();
                c->kids.push_back(Expression(false));
            } else if (IsName("default")) {
                if (hasDefault)
                    Fail("more than one default in a switch");
                hasDefault = true;
                Advance();
                c->kids.push_back(nullptr);
            } else {
                Fail("expected 'case' or 'default' but found " + Describe());
            }
            Expect(":");
            while (!IsName("case") && !IsName("default") && !IsPunct("}")) {
                if (m_tok.type == Tok::End)
                    Fail("expected '}' but found end of script");
                c->kids.push_back(Statement());
            }
            n->kids.push_back(std::move(c));
        }
        return n;
    }

    // The kids are the guarded block, the catch block and the finally block, either of the last
    // two null but not both. The name of the caught variable is in text.
    NodePtr Try()
    {
        NodePtr n = Make(Kind::Try);
        Advance();
        n->kids.push_back(Block());
        NodePtr catchBlock, finallyBlock;
        if (IsName("catch")) {
            Advance();
            Expect("(");
            n->text = Identifier();
            if (Accept(":"))
                Identifier();
            Expect(")");
            catchBlock = Block();
        }
        if (IsName("finally")) {
            Advance();
            finallyBlock = Block();
        }
        if (!catchBlock && !finallyBlock)
            Fail("try without catch or finally");
        n->kids.push_back(std::move(catchBlock));
        n->kids.push_back(std::move(finallyBlock));
        return n;
    }

    // Serves declarations, which need a name, and expressions, which may leave it out; text then
    // stays unset. Parameter and return types are read and dropped.
    NodePtr FunctionNode(bool declaration)
    {
        NodePtr f = Make(Kind::Function);
        Advance(); // function
        if (m_tok.type == Tok::Name)
            f->text = Identifier();
        else if (declaration)
            Fail("expected a function name but found " + Describe());
        Expect("(");
        if (!IsPunct(")"))
            do {
                f->names.push_back(Identifier());
                if (Accept(":"))
                    Identifier();
            } while (Accept(","));
        Expect(")");
        if (Accept(":"))
            Identifier(); // return type
        NodePtr body = Block();
        // The statements move straight into the function node, so no Block node stands between
        // them.
        f->kids = std::move(body->kids);
        return f;
    }

    // The comma operator. A single expression is returned as it is, so a Sequence has at least two
    // kids.
    NodePtr Expression(bool noIn)
    {
        NodePtr first = Assignment(noIn);
        if (!IsPunct(","))
            return first;
        NodePtr seq = std::make_unique<Node>(Kind::Sequence, first->line);
        seq->kids.push_back(std::move(first));
        while (Accept(","))
            seq->kids.push_back(Assignment(noIn));
        return seq;
    }

    static bool IsTarget(const Node& n) { return n.kind == Kind::Identifier || n.kind == Kind::Member; }

    // Deeply nested input must not exhaust the stack.
    struct Depth
    {
        explicit Depth(Parser& p) : parser(p)
        {
            // Statement, Assignment and Unary each count one. A parenthesis inside another passes
            // through Assignment and Unary and so costs two, which puts the limit near 200 nested
            // parentheses. If this throws, the destructor does not run and the count stays raised,
            // but the exception ends the whole parse anyway.
            if (++parser.m_depth > 400)
                parser.Fail("nesting too deep");
        }
        ~Depth() { --parser.m_depth; }
        Parser& parser;
    };

    // Parses the left side as an ordinary expression and checks afterwards that it can be assigned
    // to: "a + b = c" fails, "(a) = c" passes because parentheses leave no node.
    NodePtr Assignment(bool noIn)
    {
        const Depth depth(*this);
        NodePtr left = Conditional(noIn);
        if (m_tok.type == Tok::Punct && IsAssignOp(m_tok.text)) {
            if (!IsTarget(*left))
                Fail("cannot assign to this expression");
            NodePtr n = Make(Kind::Assign);
            n->text = m_tok.text;
            Advance();
            n->kids.push_back(std::move(left));
            // Recursion on the right groups from the right: "a = b = 1" assigns to b first in the
            // tree, then its result to a.
            n->kids.push_back(Assignment(noIn));
            return n;
        }
        return left;
    }

    NodePtr Conditional(bool noIn)
    {
        NodePtr test = Binary(1, noIn);
        if (!IsPunct("?"))
            return test;
        NodePtr n = Make(Kind::Conditional);
        Advance();
        n->kids.push_back(std::move(test));
        // Between "?" and ":" an "in" cannot belong to a for header, so the restriction is lifted;
        // the last part stands open at the end and keeps it.
        n->kids.push_back(Assignment(false));
        Expect(":");
        n->kids.push_back(Assignment(noIn));
        return n;
    }

    // Precedence climbing: folds operators of at least minPrec into left and leaves looser ones to
    // the caller. In "a + b * c" the right side is read with minimum 10, so it takes the "*" and
    // the sum gets the product as its second kid.
    NodePtr Binary(int minPrec, bool noIn)
    {
        NodePtr left = Unary();
        for (;;) {
            const int prec = BinaryPrecedence(m_tok, noIn);
            if (prec < minPrec)
                return left;
            // Copied, because Advance replaces m_tok.
            const std::string op = m_tok.text;
            if (op == "in")
                Fail("the 'in' operator is not supported");
            const int line = m_tok.line;
            Advance();
            // The +1 groups equal operators from the left: in "a - b - c" the right side stops at
            // the second "-", and the loop makes (a - b) - c.
            NodePtr right = Binary(prec + 1, noIn);
            // && and || get their own kind, as their right side may not be evaluated.
            NodePtr n = std::make_unique<Node>(op == "&&" || op == "||" ? Kind::Logical : Kind::Binary, line);
            n->text = op;
            n->kids.push_back(std::move(left));
            n->kids.push_back(std::move(right));
            left = std::move(n);
        }
    }

    // Prefix operators recurse into Unary, so "!-x" nests, and their operand includes member
    // accesses and calls: "!a.b()" negates the result of the call.
    NodePtr Unary()
    {
        const Depth depth(*this);
        if (m_tok.type == Tok::Punct &&
            (m_tok.text == "!" || m_tok.text == "-" || m_tok.text == "+" || m_tok.text == "~")) {
            NodePtr n = Make(Kind::Unary);
            n->text = m_tok.text;
            Advance();
            NodePtr operand = Unary();
            // Negative literals are one push.
            if (n->text == "-" && operand->kind == Kind::Number) {
                operand->number = -operand->number;
                return operand;
            }
            n->kids.push_back(std::move(operand));
            return n;
        }
        if (IsName("typeof") || IsName("void") || IsName("delete")) {
            NodePtr n = Make(Kind::Unary);
            n->text = m_tok.text;
            Advance();
            n->kids.push_back(Unary());
            if (n->text == "delete" && !IsTarget(*n->kids[0]))
                Fail("delete needs a variable or a member");
            return n;
        }
        if (IsPunct("++") || IsPunct("--")) {
            NodePtr n = Make(Kind::Update);
            n->text = m_tok.text;
            n->prefix = true;
            Advance();
            n->kids.push_back(Unary());
            if (!IsTarget(*n->kids[0]))
                Fail("cannot apply " + n->text + " to this expression");
            return n;
        }
        NodePtr e = Postfix();
        // A line break before the operator keeps it out of this expression: "a", break, "++b" is
        // two statements and increments b.
        if ((IsPunct("++") || IsPunct("--")) && !m_tok.newlineBefore) {
            if (!IsTarget(*e))
                Fail("cannot apply " + m_tok.text + " to this expression");
            NodePtr n = Make(Kind::Update);
            n->text = m_tok.text;
            Advance();
            n->kids.push_back(std::move(e));
            return n;
        }
        return e;
    }

    // Each argument is an Assignment, so commas separate: f(a, b) has two arguments, f((a, b))
    // one.
    std::vector<NodePtr> Arguments()
    {
        std::vector<NodePtr> args;
        Expect("(");
        if (!IsPunct(")"))
            do
                args.push_back(Assignment(false));
            while (Accept(","));
        Expect(")");
        return args;
    }

    // Wraps object once per step, so "a.b(1)[c]" becomes a Member of a Call of a Member. Ownership
    // passes in through the parameter and back out through the result. With calls false it stops
    // at "(".
    NodePtr MemberAccess(NodePtr object, bool calls)
    {
        for (;;) {
            if (IsPunct(".")) {
                Advance();
                // The name becomes a String node, so a.b and a["b"] give the same tree. Identifier
                // accepts keywords here, which makes a.default valid.
                NodePtr key = Make(Kind::String);
                key->text = Identifier();
                NodePtr m = std::make_unique<Node>(Kind::Member, key->line);
                m->kids.push_back(std::move(object));
                m->kids.push_back(std::move(key));
                object = std::move(m);
            } else if (IsPunct("[")) {
                NodePtr m = Make(Kind::Member);
                Advance();
                m->kids.push_back(std::move(object));
                m->kids.push_back(Expression(false));
                Expect("]");
                object = std::move(m);
            } else if (calls && IsPunct("(")) {
                NodePtr c = Make(Kind::Call);
                c->kids.push_back(std::move(object));
                for (NodePtr& a : Arguments())
                    c->kids.push_back(std::move(a));
                object = std::move(c);
            } else {
                return object;
            }
        }
    }

    NodePtr Postfix()
    {
        if (IsName("new")) {
            NodePtr n = Make(Kind::New);
            Advance();
            // Stopping at "(" gives the arguments to new: "new A.B(1)" constructs A.B with 1
            // instead of calling A.B(1) first. Without parentheses the New node has the class as
            // its sole kid.
            n->kids.push_back(MemberAccess(Primary(), false));
            if (IsPunct("("))
                for (NodePtr& a : Arguments())
                    n->kids.push_back(std::move(a));
            // Goes on from the finished object, so "new A().f()" calls f on it.
            return MemberAccess(std::move(n), true);
        }
        return MemberAccess(Primary(), true);
    }

    NodePtr Primary()
    {
        if (m_tok.type == Tok::Number) {
            NodePtr n = Make(Kind::Number);
            n->number = m_tok.number;
            Advance();
            return n;
        }
        if (m_tok.type == Tok::String) {
            NodePtr n = Make(Kind::String);
            n->text = m_tok.text;
            Advance();
            return n;
        }
        // Parentheses leave no trace in the tree; the nesting alone keeps the grouping.
        if (Accept("(")) {
            NodePtr e = Expression(false);
            Expect(")");
            return e;
        }
        if (IsPunct("["))
            return ArrayLiteral();
        if (IsPunct("{"))
            return ObjectLiteral();
        if (m_tok.type != Tok::Name)
            Fail("unexpected " + Describe());
        if (m_tok.text == "function")
            return FunctionNode(false);
        static const std::pair<const char*, Kind> words[] = {{"true", Kind::True},
                                                             {"false", Kind::False},
                                                             {"null", Kind::Null},
                                                             {"undefined", Kind::Undefined},
                                                             {"this", Kind::This}};
        for (const auto& [word, kind] : words)
            if (m_tok.text == word) {
                NodePtr n = Make(kind);
                Advance();
                return n;
            }
        // Words that cannot begin an expression; without this check they would pass as variable
        // names. Tested after the literal words and just before the identifier case.
        for (const char* reserved : {"var", "if", "else", "while", "do", "for", "return", "break", "continue", "switch",
                                     "case", "default", "try", "catch", "finally", "throw", "in", "instanceof"})
            if (m_tok.text == reserved)
                Fail("unexpected " + Describe());
        NodePtr n = Make(Kind::Identifier);
        n->text = Identifier();
        return n;
    }

    // A comma where an element is due makes a hole, stored as Undefined: "[1,,2]" has three kids.
    // The comma after an element is taken with it, so "[1,]" has one.
    NodePtr ArrayLiteral()
    {
        NodePtr n = Make(Kind::Array);
        Advance();
        while (!Accept("]")) {
            if (IsPunct(",")) { // a hole
                Advance();
                n->kids.push_back(Make(Kind::Undefined));
                continue;
            }
            n->kids.push_back(Assignment(false));
            if (!IsPunct("]"))
                Expect(",");
        }
        return n;
    }

    // names[i] is the key of kids[i]. Repeated keys are all kept, in source order, and a trailing
    // comma is allowed. Keywords work as keys, since any Name token is accepted.
    NodePtr ObjectLiteral()
    {
        NodePtr n = Make(Kind::Object);
        Advance();
        while (!Accept("}")) {
            std::string key;
            if (m_tok.type == Tok::Name || m_tok.type == Tok::String)
                key = m_tok.text;
            else if (m_tok.type == Tok::Number)
                key = NumberKey(m_tok.number);
            else
                Fail("expected a member name but found " + Describe());
            Advance();
            Expect(":");
            n->names.push_back(key);
            n->kids.push_back(Assignment(false));
            if (!IsPunct("}"))
                Expect(",");
        }
        return n;
    }

    // Gives a number key its text form: 1.0 becomes "1" and 0x10 becomes "16", the same as the
    // quoted keys. The bound keeps the cast within long long; larger or fractional values use the
    // shortest form that reads back to the same double, which fits the buffer.
    static std::string NumberKey(double v)
    {
        if (v == std::floor(v) && std::fabs(v) < 1e15)
            return std::to_string(static_cast<long long>(v));
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    }

    Lexer m_lex;
    Token m_tok;
    int m_depth = 0;
};

} // namespace

// On success ok is true and error is left as it was; on a syntax error ok is false and the result
// is empty, with no partial tree. Other exceptions, such as running out of memory, pass through to
// the caller.
std::vector<NodePtr> Parse(std::string_view source, std::string& error, bool& ok)
{
    try {
        Parser parser(source);
        std::vector<NodePtr> program = parser.Program();
        ok = true;
        return program;
    } catch (const SyntaxError& e) {
        error = "line " + std::to_string(e.line) + ": " + e.what();
        ok = false;
        return {};
    }
}

} // namespace kxas
