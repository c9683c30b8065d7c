/*
 * Compiles ActionScript source to AVM1 bytecode in one walk over the syntax tree.
 * kxCompileActionScript parses the text and hands the statements to a Generator, whose Statement
 * and Expression methods recurse through the nodes and append actions to the Code of the current
 * Frame. Each function body gets a Frame, Code and Scope of its own and is copied into the
 * enclosing code once finished, so labels, loops and registers do not cross a function boundary.
 * Jumps are written with zero offsets and filled in by Code::Resolve, which has to run after the
 * last label is placed.
 */
#include "platform/swf/kxascompiler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <stdexcept>

#include "platform/swf/kxasast.h"

namespace {

using kxas::Kind;
using kxas::Node;

// AVM1 action codes.
enum : std::uint8_t
{
    // The values are the bytes the player reads. Codes below 0x80 stand alone and go through Op;
    // codes from 0x80 up are followed by a 16-bit length and a payload, so they go through Record,
    // PushValue or Branch.
    aEnd = 0x00,
    aSubtract = 0x0B,
    aMultiply = 0x0C,
    aDivide = 0x0D,
    aNot = 0x12,
    aPop = 0x17,
    aGetVariable = 0x1C,
    aSetVariable = 0x1D,
    aThrow = 0x2A,
    aDefineLocal = 0x3C,
    aCallFunction = 0x3D,
    aReturn = 0x3E,
    aModulo = 0x3F,
    aNewObject = 0x40,
    aDefineLocal2 = 0x41,
    aInitArray = 0x42,
    aInitObject = 0x43,
    aTypeOf = 0x44,
    aDelete = 0x3A,
    aDelete2 = 0x3B,
    aAdd2 = 0x47,
    aLess2 = 0x48,
    aEquals2 = 0x49,
    aToNumber = 0x4A,
    aPushDuplicate = 0x4C,
    aStackSwap = 0x4D,
    aGetMember = 0x4E,
    aSetMember = 0x4F,
    aIncrement = 0x50,
    aDecrement = 0x51,
    aCallMethod = 0x52,
    aNewMethod = 0x53,
    aInstanceOf = 0x54,
    aEnumerate2 = 0x55,
    aBitAnd = 0x60,
    aBitOr = 0x61,
    aBitXor = 0x62,
    aBitLShift = 0x63,
    aBitRShift = 0x64,
    aBitURShift = 0x65,
    aStrictEquals = 0x66,
    aGreater = 0x67,
    aStoreRegister = 0x87,
    aDefineFunction2 = 0x8E,
    aTry = 0x8F,
    aPush = 0x96,
    aJump = 0x99,
    aIf = 0x9D,
};

// The length field of a record has 16 bits, so a longer payload cannot be expressed.
constexpr std::size_t kMaxRecord = 0xFFFF;
// Longest string part a push carries; longer strings are joined from parts.
constexpr std::size_t kStringPart = 0xF000;
// Literals with more members than this are built member by member, which keeps the player's
// stack shallow whatever the size of the slide data.
constexpr std::size_t kInlineMembers = 64;

// Carries the line apart from the message; kxCompileActionScript joins the two into the "line N:
// ..." form that parse errors have.
struct CompileError : std::runtime_error
{
    CompileError(int l, const std::string& what) : std::runtime_error(what), line(l) {}
    int line;
};

// One code block (the script, or a function body) with its labels.
class Code
{
public:
    std::vector<std::uint8_t> bytes;

    // For actions without a payload. Closing the open push record matters: a later push that still
    // grew it would insert its length there but its bytes after this action.
    void Op(std::uint8_t code)
    {
        bytes.push_back(code);
        m_pushAt = npos;
    }

    // A record with a payload; returns the payload's offset.
    std::size_t Record(std::uint8_t code, const std::vector<std::uint8_t>& payload)
    {
        bytes.push_back(code);
        U16(payload.size());
        const std::size_t at = bytes.size();
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        m_pushAt = npos;
        return at;
    }

    // One push value (type byte and data); consecutive pushes share a record while it fits.
    void PushValue(const std::vector<std::uint8_t>& value)
    {
        // The open record is always the last thing in bytes, so growing it means raising its
        // length and appending. Pushing 1 and then 2 gives one record of length 10 (two values of
        // 5 bytes) instead of two records of 5.
        if (m_pushAt != npos && Length(m_pushAt) + value.size() <= kMaxRecord) {
            SetU16(m_pushAt + 1, Length(m_pushAt) + value.size());
            bytes.insert(bytes.end(), value.begin(), value.end());
            return;
        }
        // The offset is noted before Record runs and stored after it, since Record itself resets
        // m_pushAt.
        const std::size_t at = bytes.size();
        Record(aPush, value);
        m_pushAt = at;
    }

    // Labels are indexes into m_labels and belong to this Code alone. A new one has no position
    // until Place, so code can branch forward to it.
    int NewLabel()
    {
        m_labels.push_back(npos);
        return int(m_labels.size()) - 1;
    }

    void Place(int label)
    {
        // The position is the offset of whatever action is appended next, or the end of the block
        // when nothing follows.
        m_labels[label] = bytes.size();
        m_pushAt = npos; // a jump may land between two pushes
    }

    // Both aIf and aJump carry one 16-bit offset. Its place is remembered with the source line, so
    // that Resolve can fill it in, or report the statement that caused a jump too long.
    void Branch(std::uint8_t code, int label, int line)
    {
        bytes.push_back(code);
        U16(2);
        m_fixups.push_back({bytes.size(), label, line});
        U16(0);
        m_pushAt = npos;
    }

    void Resolve()
    {
        for (const Fixup& f : m_fixups) {
            // The player counts from the action after the branch, hence the 2 bytes of the offset
            // itself. An offset field at 10 with its label at 20 gets 20 - 12 = 8; a loop's jump
            // back comes out negative. Because only distances are stored, a resolved block can be
            // copied anywhere, which Function relies on.
            const long offset = long(m_labels[f.label]) - long(f.at + 2);
            if (offset < std::numeric_limits<std::int16_t>::min() || offset > std::numeric_limits<std::int16_t>::max())
                throw CompileError(f.line, "a jump spans more than 32 KB of code");
            SetU16(f.at, std::uint16_t(std::int16_t(offset)));
        }
    }

    // Little-endian, as are all the 16-bit fields here; the casts drop higher bits, so callers
    // keep v within 0xFFFF.
    void U16(std::size_t v)
    {
        bytes.push_back(std::uint8_t(v));
        bytes.push_back(std::uint8_t(v >> 8));
    }

    void SetU16(std::size_t at, std::size_t v)
    {
        bytes[at] = std::uint8_t(v);
        bytes[at + 1] = std::uint8_t(v >> 8);
    }

private:
    static constexpr std::size_t npos = std::size_t(-1);
    struct Fixup
    {
        std::size_t at;
        int label;
        int line;
    };

    // Reads the length back from the two bytes after the action code at record.
    std::size_t Length(std::size_t record) const { return bytes[record + 1] | (bytes[record + 2] << 8); }

    std::vector<std::size_t> m_labels;
    std::vector<Fixup> m_fixups;
    // Offset of the push record that may still grow, or npos when the last thing written was
    // something else or a label was placed there.
    std::size_t m_pushAt = npos;
};

// Function and Try reuse this for bare names by dropping the leading type byte, which leaves the
// bytes and the terminator.
std::vector<std::uint8_t> StringValue(std::string_view s)
{
    std::vector<std::uint8_t> v(s.size() + 2, 0); // type 0, the bytes, the terminator
    std::copy(s.begin(), s.end(), v.begin() + 1);
    return v;
}

std::vector<std::uint8_t> NumberValue(double d)
{
    // Whole numbers in the 32-bit range take the 5-byte integer form: 258 becomes 7, 2, 1, 0, 0.
    // Negative zero is kept out because an integer would lose its sign. NaN fails the floor
    // comparison and the infinities fail the range, so both go on as doubles, and the cast below
    // only sees values it can represent.
    if (d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0 && !(d == 0 && std::signbit(d))) {
        const auto i = std::uint32_t(std::int32_t(d));
        return {7, std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(i >> 16), std::uint8_t(i >> 24)};
    }
    // AVM1 doubles are two little-endian words, the high word first.
    std::uint64_t bits;
    // For 1.5 the bits are 0x3FF8000000000000, so after the type byte come 00 00 F8 3F and then
    // four zero bytes.
    std::memcpy(&bits, &d, sizeof bits);
    std::vector<std::uint8_t> v{6};
    for (int word : {1, 0})
        for (int b = 0; b < 4; ++b)
            v.push_back(std::uint8_t(bits >> (word * 32 + b * 8)));
    return v;
}

// Where the code is: the script itself or a function, and the loops break and continue
// leave.
struct Scope
{
    // Decides whether return is allowed, how many registers there are, and whether a for-in
    // variable declared with var becomes a local.
    bool function = false;
    int firstRegister = 0; // temporaries
    // Registers are handed out like a stack: those below this number are in use.
    int nextRegister = 0;
    // One past the highest register ever taken, which is the register count a function header
    // needs.
    int maxRegister = 0;
};

struct Loop
{
    // Where break goes. For a for-in loop this is the code that clears the remaining names off the
    // stack, not the end of the loop.
    int breakLabel;
    int continueLabel; // -1 for a switch
    // Set when the loop keeps names on the stack while its body runs; a return has to remove them
    // first.
    bool forIn = false;
};

class Generator
{
public:
    // Meant to be called once per Generator: m_frame is left pointing at a local of this call, and
    // m_hoisted keeps addresses of nodes in this program.
    std::vector<std::uint8_t> Script(const std::vector<kxas::NodePtr>& program)
    {
        Code code;
        Scope scope{false, 0, 0, 0};
        Frame frame{code, scope, {}};
        m_frame = &frame;
        // Has to come before the statements, so that a call can stand above the declaration of the
        // function it uses.
        Hoist(program);
        for (const auto& s : program)
            Statement(*s);
        // Written before Resolve, so a label placed after the last statement has an action to land
        // on.
        code.Op(aEnd);
        code.Resolve();
        return std::move(code.bytes);
    }

private:
    struct Frame
    {
        // References, not copies: a Code& held by a method stays valid while a nested function
        // switches m_frame, because the outer Code object does not move.
        Code& code;
        Scope& scope;
        // Innermost last. Being part of the frame, the list starts empty in a function, so a break
        // there cannot reach a loop around the function.
        std::vector<Loop> loops;
    };

    Code& C() { return m_frame->code; }

    int TakeRegister(int line)
    {
        Scope& s = m_frame->scope;
        // Script code has the player's four global registers, 0 to 3; a function has its own, up
        // to number 254, which keeps the count within the header's single byte. As a switch holds
        // one register until its end, four nested switches in script code use them all, and
        // anything inside that needs another is an error.
        const int limit = s.function ? 255 : 4;
        if (s.nextRegister >= limit)
            throw CompileError(line, "expression too complex: out of registers");
        const int r = s.nextRegister++;
        s.maxRegister = std::max(s.maxRegister, s.nextRegister);
        return r;
    }
    // Frees r and every register taken after it, so registers are given back in the reverse order
    // of taking. Modify uses this to free object and key with one call.
    void GiveBack(int r) { m_frame->scope.nextRegister = r; }

    void PushString(std::string_view s)
    {
        // Strings end at the first zero byte in the bytecode, so one inside would cut the string
        // short and misalign the values after it. The line comes from m_line, since callers pass
        // none.
        if (s.find('\0') != std::string_view::npos)
            throw CompileError(m_line, "a string holds the character \\u0000, which a movie cannot carry");
        if (s.size() <= kStringPart) {
            C().PushValue(StringValue(s));
            return;
        }
        bool first = true;
        // Each part after the first is added to what is on the stack at once, so no more than two
        // pieces lie there. A plain text of 70,000 bytes is pushed as 61,440 and 8,560 bytes with
        // one add.
        while (!s.empty()) {
            std::size_t n = std::min(kStringPart, s.size());
            // s[n] is the first byte of the next part; while it is a continuation byte the cut
            // moves back to the start of that character.
            while (n < s.size() && (std::uint8_t(s[n]) & 0xC0) == 0x80) // whole UTF-8 characters
                --n;
            C().PushValue(StringValue(s.substr(0, n)));
            if (!first)
                C().Op(aAdd2);
            first = false;
            s.remove_prefix(n);
        }
    }
    void PushNumber(double d) { C().PushValue(NumberValue(d)); }
    void PushRegister(int r) { C().PushValue({4, std::uint8_t(r)}); }
    // The value also stays on the stack; callers that want it only in the register add a pop.
    void StoreRegister(int r) { C().Record(aStoreRegister, {std::uint8_t(r)}); }

    // Function declarations are defined before the code around them runs.
    void Hoist(const std::vector<kxas::NodePtr>& statements)
    {
        for (const auto& s : statements)
            if (s && s->kind == Kind::Function) {
                // The definition is emitted here, and the node is remembered so that Statement
                // skips it when the walk reaches it. Only the given list is looked at, not blocks
                // nested in it.
                Function(*s);
                m_hoisted.insert(s.get());
            }
    }

    // Between statements the stack is as it was before, apart from the names held by enclosing
    // for-in loops. Return counts on this when it drains them.
    void Statement(const Node& n)
    {
        m_line = n.line;
        Code& c = C();
        switch (n.kind) {
        case Kind::Empty:
            break;
        case Kind::Function: // one inside a block is defined where it stands
            if (!m_hoisted.count(&n))
                Function(n);
            break;
        case Kind::Block:
            for (const auto& s : n.kids)
                Statement(*s);
            break;
        case Kind::ExprStatement:
            Expression(*n.kids[0], false);
            break;
        case Kind::Var:
            for (std::size_t i = 0; i < n.names.size(); ++i) {
                // The name lies below the value because aDefineLocal takes the value first;
                // aDefineLocal2 takes the name alone and declares the variable without a value.
                PushString(n.names[i]);
                if (n.kids[i]) {
                    Expression(*n.kids[i], true);
                    c.Op(aDefineLocal);
                } else {
                    c.Op(aDefineLocal2);
                }
            }
            break;
        case Kind::If: {
            const int elseLabel = c.NewLabel();
            Expression(*n.kids[0], true);
            // aIf jumps when the value is true, so the test is inverted to jump over the branch
            // that should not run.
            c.Op(aNot);
            c.Branch(aIf, elseLabel, n.line);
            Statement(*n.kids[1]);
            if (n.kids[2]) {
                const int end = c.NewLabel();
                c.Branch(aJump, end, n.line);
                c.Place(elseLabel);
                Statement(*n.kids[2]);
                c.Place(end);
            } else {
                c.Place(elseLabel);
            }
            break;
        }
        case Kind::While: {
            const int top = c.NewLabel(), end = c.NewLabel();
            c.Place(top);
            Expression(*n.kids[0], true);
            c.Op(aNot);
            c.Branch(aIf, end, n.line);
            // continue goes back to the test, which stands at the top.
            LoopBody(*n.kids[1], end, top);
            c.Branch(aJump, top, n.line);
            c.Place(end);
            break;
        }
        case Kind::DoWhile: {
            const int top = c.NewLabel(), next = c.NewLabel(), end = c.NewLabel();
            c.Place(top);
            // continue goes to next, where the test is; going to top would run the body again
            // without testing.
            LoopBody(*n.kids[0], end, next);
            c.Place(next);
            Expression(*n.kids[1], true);
            c.Branch(aIf, top, n.line);
            c.Place(end);
            break;
        }
        case Kind::For: {
            if (n.kids[0])
                Statement(*n.kids[0]);
            const int top = c.NewLabel(), next = c.NewLabel(), end = c.NewLabel();
            c.Place(top);
            // With no test there is no exit here, and the loop ends only by a break, return or
            // throw in the body.
            if (n.kids[1]) {
                Expression(*n.kids[1], true);
                c.Op(aNot);
                c.Branch(aIf, end, n.line);
            }
            // continue goes to next so that the update still runs before the test.
            LoopBody(*n.kids[3], end, next);
            c.Place(next);
            if (n.kids[2])
                Expression(*n.kids[2], false);
            c.Branch(aJump, top, n.line);
            c.Place(end);
            break;
        }
        case Kind::ForIn:
            ForIn(n);
            break;
        case Kind::Switch:
            Switch(n);
            break;
        case Kind::Break:
        case Kind::Continue: {
            auto& loops = m_frame->loops;
            auto it = loops.rbegin();
            // A switch has -1 as its continue label and is passed over, so continue inside a
            // switch acts on the loop around it. break takes the innermost entry of either kind.
            if (n.kind == Kind::Continue)
                while (it != loops.rend() && it->continueLabel < 0)
                    ++it;
            if (it == loops.rend())
                throw CompileError(n.line, n.kind == Kind::Break ? "break outside a loop or switch"
                                                                 : "continue outside a loop");
            c.Branch(aJump, n.kind == Kind::Break ? it->breakLabel : it->continueLabel, n.line);
            break;
        }
        case Kind::Return: {
            if (!m_frame->scope.function)
                throw CompileError(n.line, "return outside a function");
            if (n.kids[0])
                Expression(*n.kids[0], true);
            else
                C().PushValue({3});
            // The names of the for-in loops being left are still on the stack, below the value.
            const auto forIns = std::count_if(m_frame->loops.begin(), m_frame->loops.end(), [](const Loop& l) { return l.forIn; });
            if (forIns > 0) {
                // The return value is on top of the names, so it waits in a register while one
                // Drain per for-in loop clears them, innermost first. With two nested for-in
                // loops, Drain runs twice and the value is pushed back.
                const int value = TakeRegister(n.line);
                StoreRegister(value);
                c.Op(aPop);
                for (long i = 0; i < forIns; ++i)
                    Drain(n.line);
                PushRegister(value);
                GiveBack(value);
            }
            c.Op(aReturn);
            break;
        }
        case Kind::Throw:
            Expression(*n.kids[0], true);
            c.Op(aThrow);
            break;
        case Kind::Try:
            Try(n);
            break;
        default:
            throw CompileError(n.line, "not a statement");
        }
    }

    void LoopBody(const Node& body, int breakLabel, int continueLabel)
    {
        // The entry exists only while the body is generated; the tests and updates of the loop are
        // emitted outside it.
        m_frame->loops.push_back({breakLabel, continueLabel});
        Statement(body);
        m_frame->loops.pop_back();
    }

    // The names Enumerate2 leaves on the stack, above a null, are taken one an iteration; a
    // break drains the rest.
    void ForIn(const Node& n)
    {
        Code& c = C();
        Expression(*n.kids[0], true);
        c.Op(aEnumerate2);
        const int top = c.NewLabel(), drain = c.NewLabel(), done = c.NewLabel(), end = c.NewLabel();
        c.Place(top);
        // The comparison consumes its operands, so the name is duplicated to survive it for the
        // assignment below.
        c.Op(aPushDuplicate);
        c.PushValue({2});
        c.Op(aEquals2);
        c.Branch(aIf, done, n.line);
        PushString(n.text);
        // The name from the enumeration was on the stack first, but the assignment wants the
        // variable's name beneath the value.
        c.Op(aStackSwap);
        c.Op(n.prefix && m_frame->scope.function ? aDefineLocal : aSetVariable);
        m_frame->loops.push_back({drain, top, true});
        Statement(*n.kids[1]);
        m_frame->loops.pop_back();
        c.Branch(aJump, top, n.line);
        // Only break arrives here, with unread names and the null still on the stack. The normal
        // end at done has just the null left, so a single pop is enough there.
        c.Place(drain);
        Drain(n.line);
        c.Branch(aJump, end, n.line);
        c.Place(done);
        c.Op(aPop);
        c.Place(end);
    }

    // Pops the names an enumeration left, down to and with its null.
    void Drain(int line)
    {
        Code& c = C();
        const int again = c.NewLabel();
        c.Place(again);
        c.PushValue({2});
        // Takes the null just pushed and one entry of the enumeration. A name is a string and
        // differs from null, so the loop goes on; the null that ends the list compares equal, is
        // consumed as well, and the loop stops.
        c.Op(aEquals2);
        c.Op(aNot);
        c.Branch(aIf, again, line);
    }

    void Switch(const Node& n)
    {
        Code& c = C();
        // Kept until the end of the switch, so a switch nested in a case body takes a different
        // register.
        const int value = TakeRegister(n.line);
        Expression(*n.kids[0], true);
        StoreRegister(value);
        c.Op(aPop);
        const int end = c.NewLabel();
        std::vector<int> labels;
        int defaultLabel = end;
        for (std::size_t i = 1; i < n.kids.size(); ++i) {
            labels.push_back(c.NewLabel());
            const Node& cs = *n.kids[i];
            // The default case gets a label but no test. The jump to it comes after all the tests,
            // so default may stand anywhere among the cases; without one, that jump leads to the
            // end.
            if (!cs.kids[0]) {
                defaultLabel = labels.back();
                continue;
            }
            PushRegister(value);
            Expression(*cs.kids[0], true);
            c.Op(aStrictEquals);
            c.Branch(aIf, labels.back(), cs.line);
        }
        c.Branch(aJump, defaultLabel, n.line);
        m_frame->loops.push_back({end, -1});
        // The bodies follow one another in source order with nothing between them, which is how a
        // case without break falls into the next. labels[i - 1] belongs to kids[i], as kids[0] is
        // the value switched on.
        for (std::size_t i = 1; i < n.kids.size(); ++i) {
            c.Place(labels[i - 1]);
            for (std::size_t k = 1; k < n.kids[i]->kids.size(); ++k)
                Statement(*n.kids[i]->kids[k]);
        }
        m_frame->loops.pop_back();
        c.Place(end);
        GiveBack(value);
    }

    void Try(const Node& n)
    {
        Code& c = C();
        const bool hasCatch = n.kids[1] != nullptr, hasFinally = n.kids[2] != nullptr;
        // One flag byte (1 for catch, 2 for finally), then the 16-bit sizes of the try, catch and
        // finally blocks, which are filled in at offsets 1, 3 and 5 once each block has been
        // generated.
        std::vector<std::uint8_t> header{std::uint8_t((hasCatch ? 1 : 0) | (hasFinally ? 2 : 0)), 0, 0, 0, 0, 0, 0};
        const std::vector<std::uint8_t> name = StringValue(n.text);
        header.insert(header.end(), name.begin() + 1, name.end());
        const std::size_t at = c.Record(aTry, header);
        const auto size = [&](std::size_t from) {
            // Measures from the start of a block to the current end of the code, so it must be
            // called right after the last action of that block.
            if (c.bytes.size() - from > 0xFFFF)
                throw CompileError(n.line, "a try block is larger than 64 KB");
            return c.bytes.size() - from;
        };
        std::size_t start = c.bytes.size();
        Statement(*n.kids[0]);
        const int afterCatch = c.NewLabel();
        // When the try block finishes normally it has to skip the catch code behind it. The jump
        // is part of the try block, so it is emitted before the size is taken.
        if (hasCatch)
            c.Branch(aJump, afterCatch, n.line);
        c.SetU16(at + 1, size(start));
        start = c.bytes.size();
        if (hasCatch)
            Statement(*n.kids[1]);
        // Needed without a catch too: placing the label closes the open push record, so the first
        // push of the finally block cannot join a record in the block before.
        c.Place(afterCatch);
        c.SetU16(at + 3, size(start));
        start = c.bytes.size();
        if (hasFinally)
            Statement(*n.kids[2]);
        c.SetU16(at + 5, size(start));
    }

    void Function(const Node& n)
    {
        Code body;
        // Temporaries start at register 1, because 0 in a parameter's register field means that
        // the parameter is passed by name. The count starts at 1 to include register 0.
        Scope scope{true, 1, 1, 1};
        Frame frame{body, scope, {}};
        Frame* outer = m_frame;
        m_frame = &frame;
        Hoist(n.kids);
        for (const auto& s : n.kids)
            Statement(*s);
        // The body is complete and its offsets are relative, so it can be resolved here and copied
        // as it is. It has no aEnd; its size in the header tells the player where it stops.
        body.Resolve();
        m_frame = outer;
        // Generating the body moved m_line to its last lines; errors after this belong to the
        // function again.
        m_line = n.line;
        if (body.bytes.size() > 0xFFFF)
            throw CompileError(n.line, "the body of function " + (n.text.empty() ? std::string("(anonymous)") : n.text) +
                                           " is larger than 64 KB");
        // Parameters and locals stay named variables; registers hold only temporaries.
        std::vector<std::uint8_t> header = StringValue(n.text);
        header.erase(header.begin());
        header.push_back(std::uint8_t(n.names.size()));
        header.push_back(std::uint8_t(n.names.size() >> 8));
        // Register count: a body that used registers 1 and 2 has maxRegister 3. The two zero bytes
        // after it are the flags; with none set the player preloads nothing into registers, and
        // "this" is read as a named variable.
        header.push_back(std::uint8_t(scope.maxRegister));
        header.push_back(0);
        header.push_back(0);
        for (const std::string& p : n.names) {
            header.push_back(0);
            const std::vector<std::uint8_t> name = StringValue(p);
            header.insert(header.end(), name.begin() + 1, name.end());
        }
        // The size of the body ends the header. The body itself follows the record and is not part
        // of the record's length.
        header.push_back(std::uint8_t(body.bytes.size()));
        header.push_back(std::uint8_t(body.bytes.size() >> 8));
        // Also bounds the parameter count: each parameter takes at least two bytes, so a header
        // that passes has a count that fits its 16 bits.
        if (header.size() > kMaxRecord)
            throw CompileError(n.line, "too many parameters");
        Code& c = C();
        c.Record(aDefineFunction2, header);
        c.bytes.insert(c.bytes.end(), body.bytes.begin(), body.bytes.end());
    }

    // Whether evaluating n may change anything (calls, assignments, delete).
    static bool HasEffects(const Node& n)
    {
        switch (n.kind) {
        case Kind::Call:
        case Kind::New:
        case Kind::Assign:
        case Kind::Update:
            return true;
        // Creating a function does not run its body, so calls and assignments inside it do not
        // count.
        case Kind::Function:
            return false;
        case Kind::Unary:
            if (n.text == "delete")
                return true;
            break;
        default:
            break;
        }
        // Some kids may be null where an optional part is absent, hence the test before the
        // recursion.
        return std::any_of(n.kids.begin(), n.kids.end(), [](const auto& k) { return k && HasEffects(*k); });
    }

    // Pushes the object and the key of a member target.
    void MemberParts(const Node& m)
    {
        Expression(*m.kids[0], true);
        Expression(*m.kids[1], true);
    }

    static std::uint8_t BinaryOp(const std::string& op)
    {
        static const std::pair<const char*, std::uint8_t> ops[] = {
            {"+", aAdd2},         {"-", aSubtract},    {"*", aMultiply},     {"/", aDivide},    {"%", aModulo},
            {"&", aBitAnd},       {"|", aBitOr},       {"^", aBitXor},       {"<<", aBitLShift}, {">>", aBitRShift},
            {">>>", aBitURShift}, {"==", aEquals2},    {"===", aStrictEquals}, {"<", aLess2},     {">", aGreater},
            {"instanceof", aInstanceOf}};
        for (const auto& [name, code] : ops)
            if (op == name)
                return code;
        // Also the value of aEnd, so a new operator needs an entry in the table or a branch in
        // Binary.
        return 0;
    }

    void Binary(const std::string& op)
    {
        Code& c = C();
        // There is no single action for "not equal", so 2 != 3 is compared for equality, giving
        // false, and then inverted to true.
        if (op == "!=") {
            c.Op(aEquals2);
            c.Op(aNot);
        } else if (op == "!==") {
            c.Op(aStrictEquals);
            c.Op(aNot);
        } else if (op == "<=") {
            c.Op(aGreater);
            c.Op(aNot);
        } else if (op == ">=") {
            c.Op(aLess2);
            c.Op(aNot);
        } else {
            c.Op(BinaryOp(op));
        }
    }

    // Sets a variable from the value on the stack, leaving a copy when asked.
    void SetVariableFromStack(const std::string& name, bool keep)
    {
        if (keep)
            C().Op(aPushDuplicate);
        PushString(name);
        // The value was there before the name, and aSetVariable wants the name below it.
        C().Op(aStackSwap);
        C().Op(aSetVariable);
    }

    // Assignments and ++/--: the new value computed from the current one by `update`.
    template <typename Update>
    void Modify(const Node& target, bool keep, bool readFirst, Update update, bool keepOld = false)
    {
        // The callback must leave exactly one new value on top: with readFirst it consumes the
        // current value, otherwise it only pushes. keepOld is for a postfix ++ or -- whose result
        // is used.
        Code& c = C();
        // With no result wanted, the name can be pushed first and already lies below the value,
        // which saves the swap.
        if (target.kind == Kind::Identifier && !keep) {
            PushString(target.text);
            if (readFirst) {
                PushString(target.text);
                c.Op(aGetVariable);
            }
            update();
            c.Op(aSetVariable);
            return;
        }
        if (target.kind == Kind::Identifier) {
            if (readFirst) {
                PushString(target.text);
                c.Op(aGetVariable);
            }
            if (keepOld) {
                // The result of a postfix operator is the old value as a number. With i at 5, i++
                // makes the stack 5, 5, then 5, 6; the 6 is stored in i and the 5 remains.
                c.Op(aToNumber);
                c.Op(aPushDuplicate);
            }
            update();
            SetVariableFromStack(target.text, !keepOld);
            return;
        }
        const bool plainKey = target.kids[1]->kind == Kind::String || target.kids[1]->kind == Kind::Number;
        if (!readFirst && !keep) {
            MemberParts(target);
            update();
            c.Op(aSetMember);
            return;
        }
        // The object, and a key that is not a literal, are evaluated once and kept in registers
        // for the read. In a[f()] += 1, f must not run a second time. A literal key is simply
        // pushed again.
        const int object = TakeRegister(target.line);
        Expression(*target.kids[0], true);
        StoreRegister(object);
        int key = -1;
        if (plainKey) {
            Expression(*target.kids[1], true);
        } else {
            key = TakeRegister(target.line);
            Expression(*target.kids[1], true);
            StoreRegister(key);
        }
        if (readFirst) {
            PushRegister(object);
            if (plainKey)
                Expression(*target.kids[1], true);
            else
                PushRegister(key);
            c.Op(aGetMember);
        }
        // The registers have been read for the last time: the object and key that aSetMember needs
        // are already on the stack. Freeing them here leaves more for the value expression in
        // update.
        GiveBack(object);
        int result = -1;
        if (keepOld) {
            c.Op(aToNumber);
            result = TakeRegister(target.line);
            StoreRegister(result);
        }
        update();
        // aSetMember leaves nothing on the stack, so the new value is saved first and pushed again
        // afterwards. The register is taken only after update, so nothing inside update can
        // overwrite it.
        if (keep && !keepOld) {
            result = TakeRegister(target.line);
            StoreRegister(result);
        }
        c.Op(aSetMember);
        if (keep)
            PushRegister(result);
        if (result >= 0)
            GiveBack(result);
    }

    // Leaves exactly one value on the stack when want is true and none otherwise. Cases that break
    // out of the switch have pushed one value, which the end of the method pops if it is unwanted;
    // cases that return have dealt with want themselves.
    void Expression(const Node& n, bool want)
    {
        m_line = n.line;
        Code& c = C();
        switch (n.kind) {
        case Kind::Number: PushNumber(n.number); break;
        case Kind::String: PushString(n.text); break;
        case Kind::True: c.PushValue({5, 1}); break;
        case Kind::False: c.PushValue({5, 0}); break;
        case Kind::Null: c.PushValue({2}); break;
        case Kind::Undefined: c.PushValue({3}); break;
        case Kind::This:
            PushString("this");
            c.Op(aGetVariable);
            break;
        case Kind::Identifier:
            PushString(n.text);
            c.Op(aGetVariable);
            break;
        case Kind::Array:
            // Elements are pushed last first; ones with effects are set in order instead.
            if (n.kids.size() <= kInlineMembers && !std::any_of(n.kids.begin(), n.kids.end(), [](const auto& k) { return HasEffects(*k); })) {
                // aInitArray takes the count and then the first element from the top, so [a, b] is
                // pushed as b, a, 2.
                for (auto it = n.kids.rbegin(); it != n.kids.rend(); ++it)
                    Expression(**it, true);
                PushNumber(double(n.kids.size()));
                c.Op(aInitArray);
            } else {
                PushNumber(0);
                c.Op(aInitArray);
                for (std::size_t i = 0; i < n.kids.size(); ++i) {
                    // aSetMember consumes the object it works on, so each member gets a duplicate
                    // and the array itself stays as the result.
                    c.Op(aPushDuplicate);
                    PushNumber(double(i));
                    Expression(*n.kids[i], true);
                    c.Op(aSetMember);
                }
            }
            break;
        case Kind::Object:
            if (n.kids.size() <= kInlineMembers) {
                // Names and values are pushed in source order, so unlike an array this form needs
                // no check for effects.
                for (std::size_t i = 0; i < n.kids.size(); ++i) {
                    PushString(n.names[i]);
                    Expression(*n.kids[i], true);
                }
                PushNumber(double(n.kids.size()));
                c.Op(aInitObject);
            } else {
                PushNumber(0);
                c.Op(aInitObject);
                for (std::size_t i = 0; i < n.kids.size(); ++i) {
                    c.Op(aPushDuplicate);
                    PushString(n.names[i]);
                    Expression(*n.kids[i], true);
                    c.Op(aSetMember);
                }
            }
            break;
        case Kind::Function:
            Function(n);
            // Defining a named function sets the variable and pushes nothing, while an anonymous
            // one is left on the stack. So the first is read back when wanted, and the second
            // popped when not.
            if (!n.text.empty() && want) { // a named function expression also names a variable
                PushString(n.text);
                c.Op(aGetVariable);
            }
            if (n.text.empty() && !want)
                c.Op(aPop);
            return;
        case Kind::Member:
            MemberParts(n);
            c.Op(aGetMember);
            break;
        case Kind::Call:
        case Kind::New: {
            // The player takes the callee's name, then the count, then the first argument from the
            // top, so the arguments go on last first. f(a, b) is pushed as b, a, 2, "f".
            for (std::size_t i = n.kids.size(); i-- > 1;)
                Expression(*n.kids[i], true);
            PushNumber(double(n.kids.size() - 1));
            const Node& callee = *n.kids[0];
            // The arguments may span several lines and moved m_line; an error in the callee's name
            // belongs to the call.
            m_line = n.line;
            if (callee.kind == Kind::Identifier) {
                PushString(callee.text);
                c.Op(n.kind == Kind::Call ? aCallFunction : aNewObject);
            } else if (callee.kind == Kind::Member) {
                MemberParts(callee);
                c.Op(n.kind == Kind::Call ? aCallMethod : aNewMethod);
            } else {
                // Any other value is called as a function: a method named "" of itself.
                Expression(callee, true);
                PushString("");
                c.Op(n.kind == Kind::Call ? aCallMethod : aNewMethod);
            }
            break;
        }
        case Kind::Unary: {
            const std::string& op = n.text;
            const Node& operand = *n.kids[0];
            if (op == "delete") {
                if (operand.kind == Kind::Identifier) {
                    PushString(operand.text);
                    c.Op(aDelete2);
                } else {
                    MemberParts(operand);
                    c.Op(aDelete);
                }
                break;
            }
            // There is no negate action. The zero has to lie below the operand, so that with x at
            // 5 the subtraction gives 0 - 5.
            if (op == "-")
                PushNumber(0);
            Expression(operand, true);
            if (op == "!")
                c.Op(aNot);
            else if (op == "-")
                c.Op(aSubtract);
            else if (op == "+")
                c.Op(aToNumber);
            else if (op == "~") {
                // Minus one has all 32 bits set, so the exclusive or flips each bit: 5 becomes -6.
                PushNumber(-1);
                c.Op(aBitXor);
            } else if (op == "typeof")
                c.Op(aTypeOf);
            else if (op == "void") {
                // The operand is still evaluated for its effects, then replaced by undefined.
                c.Op(aPop);
                c.PushValue({3});
            }
            break;
        }
        case Kind::Binary:
            Expression(*n.kids[0], true);
            Expression(*n.kids[1], true);
            Binary(n.text);
            break;
        case Kind::Logical: {
            const int end = c.NewLabel();
            Expression(*n.kids[0], true);
            // The jump consumes one copy and the other is the result if the left side decides. For
            // 0 && b the copy is inverted to true, the jump is taken and 0 stays; otherwise the
            // left value is popped and the right side replaces it.
            c.Op(aPushDuplicate);
            if (n.text == "&&")
                c.Op(aNot);
            c.Branch(aIf, end, n.line);
            c.Op(aPop);
            Expression(*n.kids[1], true);
            c.Place(end);
            break;
        }
        case Kind::Conditional: {
            const int whenTrue = c.NewLabel(), end = c.NewLabel();
            Expression(*n.kids[0], true);
            c.Branch(aIf, whenTrue, n.line);
            // Both branches get the same want, so the stack has the same height at end whichever
            // one ran.
            Expression(*n.kids[2], want);
            c.Branch(aJump, end, n.line);
            c.Place(whenTrue);
            Expression(*n.kids[1], want);
            c.Place(end);
            return;
        }
        case Kind::Sequence:
            // Only the last expression may leave its value; the others run for their effects.
            for (std::size_t i = 0; i < n.kids.size(); ++i)
                Expression(*n.kids[i], want && i + 1 == n.kids.size());
            return;
        case Kind::Assign: {
            const Node& target = *n.kids[0];
            const Node& value = *n.kids[1];
            if (n.text == "=") {
                // The right side is generated inside the callback, so for a member target the
                // object and key are evaluated before the value.
                Modify(target, want, false, [&] { Expression(value, true); });
            } else {
                // Drops the trailing "=": ">>>=" becomes ">>>", which Binary knows.
                const std::string op = n.text.substr(0, n.text.size() - 1);
                Modify(target, want, true, [&] {
                    Expression(value, true);
                    Binary(op);
                });
            }
            return;
        }
        case Kind::Update: {
            const std::uint8_t step = n.text == "++" ? aIncrement : aDecrement;
            Modify(*n.kids[0], want, true, [&] { c.Op(step); }, want && !n.prefix);
            return;
        }
        default:
            throw CompileError(n.line, "not an expression");
        }
        if (!want)
            c.Op(aPop);
    }

    // The innermost function being generated, or the script. Function restores it by hand, not
    // when an error is thrown, so a Generator is not used again after a CompileError.
    Frame* m_frame = nullptr;
    // Line of the node last entered, for errors in helpers that are given no node.
    int m_line = 0;
    std::set<const Node*> m_hoisted;
};

} // namespace

std::optional<std::vector<std::uint8_t>> kxCompileActionScript(std::string_view source, std::string& error)
{
    bool ok = false;
    const std::vector<kxas::NodePtr> program = kxas::Parse(source, error, ok);
    // Parse has already put its message in error.
    if (!ok)
        return std::nullopt;
    try {
        // A fresh Generator for each call, so no state carries over between scripts or from a
        // failed one.
        return Generator().Script(program);
    } catch (const CompileError& e) {
        error = "line " + std::to_string(e.line) + ": " + e.what();
        return std::nullopt;
    }
}
