/*
 * Interprets AVM1 action bytes over a small value model: the byte code works on a stack of values,
 * and its variables live in objects chained as scopes. Run builds a frame on the lasting global
 * object and hands it to Exec, which decodes one record at a time and calls itself for the parts
 * of a try block. A call to a scripted function goes through Call, which builds a new frame and
 * enters Exec again on the function's slice of the code. Script exceptions and broken code travel
 * as two separate C++ exceptions, and Run turns both into an error text. Objects are held by the
 * machine until it is destroyed, so functions and globals from one run still work in the next.
 */
#include "tests/platform/swf/avm1machine.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace avm1test {

using Code = std::shared_ptr<const std::vector<std::uint8_t>>;
using Scope = std::vector<std::shared_ptr<Object>>; // innermost last

// Serves as plain object, array and function alike. Array elements sit in props under decimal text
// keys, and the map orders keys as text, so "10" comes before "2"; code that needs index order
// must count and look up, as Join does.
struct Object
{
    std::map<std::string, Value> props;
    bool isArray = false;
    // A function: its code, parameters and the scope it was defined in.
    Code code;
    // Offsets into code: the body is the size bytes from start, just after the function's header
    // record.
    std::size_t start = 0;
    std::size_t size = 0;
    std::vector<std::string> params;
    Scope scope;
    bool IsFunction() const { return code != nullptr; }
};

namespace {

// Kept apart from Thrown so that a try block in the script cannot catch it: bad byte code ends the
// whole run, whatever the script does.
struct Malformed : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Carries a script value up through nested Exec and Call levels to the nearest try block with a
// catch, or to Run if there is none.
struct Thrown
{
    Value value;
};

std::shared_ptr<Object> AsObject(const Value& v)
{
    const auto* o = std::get_if<std::shared_ptr<Object>>(&v);
    return o ? *o : nullptr;
}

// Whole numbers below 1e15 print without point or exponent, so 3.0 gives "3" and negative zero
// gives "0". The rest use the shortest text that reads back as the same double, such as "0.1",
// which fits easily in the 32 bytes.
std::string NumberText(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d < 0 ? "-Infinity" : "Infinity";
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return std::to_string(static_cast<long long>(d));
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// Undefined, null and objects give NaN. A string counts only if from_chars uses it up to its last
// character: "12" is 12, while "12px", " 12" and "" are NaN. Join and GetMember rely on this to
// tell index keys from other keys.
double ToNumber(const Value& v)
{
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (const auto* s = std::get_if<std::string>(&v)) {
        double d = 0;
        const auto r = std::from_chars(s->data(), s->data() + s->size(), d);
        return !s->empty() && r.ec == std::errc() && r.ptr == s->data() + s->size() ? d : NAN;
    }
    return NAN;
}

// Declared early because Join and ToString call each other for nested arrays.
std::string ToString(const Value& v);

std::string Join(const Object& a)
{
    std::string out;
    double length = 0;
    // The length is one more than the highest numeric key. A key such as "name" gives NaN, and
    // std::max returns its first argument when the comparison with NaN fails, so length has to
    // stay first.
    for (const auto& [k, _] : a.props)
        length = std::max(length, ToNumber(k) + 1);
    for (int i = 0; i < int(length); ++i) {
        if (i)
            out += ",";
        // A gap adds no text but keeps its comma: elements 0 and 2 holding 1 and 3 give "1,,3".
        const auto it = a.props.find(std::to_string(i));
        if (it != a.props.end())
            out += ToString(it->second);
    }
    return out;
}

std::string ToString(const Value& v)
{
    if (std::holds_alternative<Undefined>(v))
        return "undefined";
    if (std::holds_alternative<Null>(v))
        return "null";
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? "true" : "false";
    if (const auto* d = std::get_if<double>(&v))
        return NumberText(*d);
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    const auto o = AsObject(v);
    return o->isArray ? Join(*o) : o->IsFunction() ? "[type Function]" : "[object Object]";
}

// Zero, NaN, the empty string, undefined and null are false. A non-empty string is true whatever
// it says, even "0", and so is any object, an empty array included.
bool ToBool(const Value& v)
{
    if (const auto* b = std::get_if<bool>(&v))
        return *b;
    if (const auto* d = std::get_if<double>(&v))
        return *d != 0 && !std::isnan(*d);
    if (const auto* s = std::get_if<std::string>(&v))
        return !s->empty();
    return AsObject(v) != nullptr;
}

// Undefined and null equal each other and nothing else, so undefined is not equal to 0. Values of
// one type compare directly, objects by identity. An object never equals a primitive, and the
// remaining mixes go through numbers: "1" equals 1 and true, while "a" becomes NaN and equals
// neither.
bool LooseEquals(const Value& a, const Value& b)
{
    const bool aNone = std::holds_alternative<Undefined>(a) || std::holds_alternative<Null>(a);
    const bool bNone = std::holds_alternative<Undefined>(b) || std::holds_alternative<Null>(b);
    if (aNone || bNone)
        return aNone && bNone;
    if (a.index() == b.index())
        return a == b;
    if (AsObject(a) || AsObject(b))
        return false;
    return ToNumber(a) == ToNumber(b);
}

// Differs from ToString in opening up plain objects, to any depth: an object holding 1 and a
// nested object reads {a:1,b:{c:2}}. Array elements go through Join, so an object inside an array
// still reads "[object Object]".
std::string Describe(const Value& v)
{
    if (const auto o = AsObject(v)) {
        if (o->IsFunction())
            return "function";
        std::string out = o->isArray ? "[" : "{";
        bool first = true;
        if (o->isArray) {
            out += Join(*o);
        } else {
            for (const auto& [k, value] : o->props) {
                out += (first ? "" : ",") + k + ":" + Describe(value);
                first = false;
            }
        }
        return out + (o->isArray ? "]" : "}");
    }
    return ToString(v);
}

} // namespace

struct Machine::Impl
{
    explicit Impl(Machine& m) : owner(m) {}

    Machine& owner;
    // Every object made, so that the cycles between functions and their scopes are broken
    // when the machine goes.
    std::vector<std::shared_ptr<Object>> objects;
    // Must stay below objects: members are initialised in declaration order, and New() appends to
    // that vector.
    std::shared_ptr<Object> global = New();

    // Objects have to be made here, since the destructor can break cycles only among those in the
    // list. The list also keeps each one alive until the machine goes, even when the script has
    // dropped it.
    std::shared_ptr<Object> New()
    {
        objects.push_back(std::make_shared<Object>());
        return objects.back();
    }

    ~Impl()
    {
        // The list still owns every object during this loop, so clearing one object's links cannot
        // destroy another that is yet to be visited.
        for (const auto& o : objects) {
            o->props.clear();
            o->scope.clear();
        }
    }

    // The state of one running function, or of the top level. The nested Exec calls for a try
    // block share their frame, while Call makes a new one with its own stack and registers.
    struct Frame
    {
        Scope scope;
        Value self;
        std::vector<Value> stack;
        // A register number is one byte, so 256 entries cover every number a record can name.
        std::vector<Value> registers = std::vector<Value>(256);
        // Stops each Exec loop working on this frame, so that a return inside a try block also
        // ends the code around it.
        bool returned = false;
        Value result;
    };

    Value Pop(Frame& f)
    {
        if (f.stack.empty())
            return Undefined{}; // as the player does
        Value v = std::move(f.stack.back());
        f.stack.pop_back();
        return v;
    }

    // Searches from the innermost scope outwards, so a local hides a global of the same name.
    // "this" is answered from the frame first, and a variable of that name is never read here.
    Value GetVariable(Frame& f, const std::string& name)
    {
        if (name == "this")
            return f.self;
        for (auto it = f.scope.rbegin(); it != f.scope.rend(); ++it)
            if (const auto p = (*it)->props.find(name); p != (*it)->props.end())
                return p->second;
        return Undefined{};
    }

    // Changes the nearest variable of that name; one found nowhere is created in the innermost
    // scope. That scope exists because Run and Call each push one before any code runs.
    void SetVariable(Frame& f, const std::string& name, Value v)
    {
        for (auto it = f.scope.rbegin(); it != f.scope.rend(); ++it)
            if (const auto p = (*it)->props.find(name); p != (*it)->props.end()) {
                p->second = std::move(v);
                return;
            }
        f.scope.back()->props[name] = std::move(v);
    }

    // Looks at the object's own props alone. The length of an array is worked out from its highest
    // numeric key, so elements 0 and 5 give 6; a string's length counts bytes. Other values have
    // no members and give undefined.
    Value GetMember(const Value& target, const std::string& key)
    {
        if (const auto* s = std::get_if<std::string>(&target))
            return key == "length" ? Value(double(s->size())) : Value(Undefined{});
        const auto o = AsObject(target);
        if (!o)
            return Undefined{};
        if (o->isArray && key == "length") {
            double length = 0;
            for (const auto& [k, _] : o->props)
                length = std::max(length, ToNumber(k) + 1);
            return length;
        }
        const auto it = o->props.find(key);
        return it == o->props.end() ? Value(Undefined{}) : it->second;
    }

    // Runs the body in a scope chain made of the defining scopes plus one new object for the
    // locals, which is what makes closures work. Calling something that is not a function gives
    // undefined without an error.
    Value Call(const Value& function, const Value& self, std::vector<Value> args)
    {
        const auto fn = AsObject(function);
        if (!fn || !fn->IsFunction())
            return Undefined{};
        Frame f;
        f.scope = fn->scope;
        auto locals = New();
        auto arguments = New();
        arguments->isArray = true;
        for (std::size_t i = 0; i < args.size(); ++i)
            arguments->props[std::to_string(i)] = args[i];
        locals->props["arguments"] = arguments;
        // Missing arguments become undefined, and surplus ones can be reached only through
        // "arguments". Parameters are stored after "arguments", so one with that very name
        // replaces it.
        for (std::size_t i = 0; i < fn->params.size(); ++i)
            locals->props[fn->params[i]] = i < args.size() ? args[i] : Value(Undefined{});
        f.scope.push_back(locals);
        f.self = self;
        Exec(fn->code, fn->start, fn->start + fn->size, f);
        // The stack is the caller's too in a player: what a function leaves spoils it.
        if (!f.stack.empty())
            throw Malformed("a function left " + std::to_string(f.stack.size()) + " values on the stack");
        return f.result;
    }

    // Used by a plain function call when the name holds no object, so a script function called
    // "trace" takes precedence. Unknown names give undefined.
    Value Builtin(const std::string& name, std::vector<Value>& args)
    {
        if (name == "trace") {
            owner.traces.push_back(args.empty() ? "" : ToString(args[0]));
            return Undefined{};
        }
        if (name == "String")
            return args.empty() ? std::string() : ToString(args[0]);
        return Undefined{};
    }

    // The count is on top with the first argument right below it. A stack ending in 20, 10, 2
    // therefore gives the list 10, 20.
    std::vector<Value> PopArgs(Frame& f)
    {
        const double count = ToNumber(Pop(f));
        std::vector<Value> args;
        for (int i = 0; i < int(count); ++i)
            args.push_back(Pop(f));
        return args;
    }

    // The name "Array" is tested first, so it works with no such variable defined. Any other name
    // without a function behind it gives an empty object. What a constructor returns is ignored:
    // the new object is the result.
    Value Construct(const Value& ctor, const std::string& name, std::vector<Value> args)
    {
        auto o = New();
        if (name == "Array") {
            o->isArray = true;
            for (std::size_t i = 0; i < args.size(); ++i)
                o->props[std::to_string(i)] = args[i];
        } else if (const auto fn = AsObject(ctor); fn && fn->IsFunction()) {
            // Set before the call so that the constructor's own code already sees it. The instance
            // test in Exec compares this link.
            o->props["__proto__"] = GetMember(ctor, "prototype");
            Call(ctor, o, std::move(args));
        }
        return o;
    }

    // Leaves at just past the zero byte, ready for the next field. The returned text leaves that
    // byte out because at++ yields the position before the step.
    static std::string ReadString(const std::vector<std::uint8_t>& code, std::size_t& at, std::size_t end)
    {
        const std::size_t start = at;
        while (at < end && code[at] != 0)
            ++at;
        if (at >= end)
            throw Malformed("unterminated string in a record");
        return std::string(code.begin() + long(start), code.begin() + long(at++));
    }

    // Runs code[begin, end); returns at the end, at End, when the frame returned or on a jump
    // to a place in [end, limit] (the end of a try block's catch).
    void Exec(const Code& codePtr, std::size_t begin, std::size_t end, Frame& f, std::size_t limit = 0)
    {
        limit = std::max(limit, end);
        const std::vector<std::uint8_t>& code = *codePtr;
        std::size_t pc = begin;
        while (pc < end && !f.returned) {
            const std::uint8_t op = code[pc++];
            std::size_t length = 0;
            // Codes from 0x80 carry a two-byte length, low byte first, and then that many bytes;
            // lower codes are a single byte. Bytes 96 05 00 thus announce five bytes of data, and
            // next is the place just after them.
            if (op >= 0x80) {
                if (pc + 2 > end)
                    throw Malformed("record length past the end");
                length = code[pc] | (code[pc + 1] << 8);
                pc += 2;
                if (pc + length > end)
                    throw Malformed("record past the end");
            }
            const std::size_t next = pc + length;
            switch (op) {
            case 0x00: return;
            case 0x96: // Push
                for (std::size_t at = pc; at < next;) {
                    const std::uint8_t type = code[at++];
                    switch (type) {
                    case 0: f.stack.push_back(ReadString(code, at, next)); break;
                    case 2: f.stack.push_back(Null{}); break;
                    case 3: f.stack.push_back(Undefined{}); break;
                    case 4: f.stack.push_back(f.registers[code[at++]]); break;
                    case 5: f.stack.push_back(code[at++] != 0); break;
                    // A double is stored with its high 32-bit word first, though each word has its
                    // low byte first. Bytes 00 00 F0 3F 00 00 00 00 thus give 0x3FF0000000000000,
                    // which is 1.0.
                    case 6: {
                        std::uint64_t bits = 0;
                        for (int i = 0; i < 4; ++i)
                            bits |= std::uint64_t(code[at + i]) << (32 + 8 * i);
                        for (int i = 0; i < 4; ++i)
                            bits |= std::uint64_t(code[at + 4 + i]) << (8 * i);
                        double d;
                        std::memcpy(&d, &bits, sizeof d);
                        f.stack.push_back(d);
                        at += 8;
                        break;
                    }
                    case 7: {
                        std::uint32_t u = 0;
                        for (int i = 0; i < 4; ++i)
                            u |= std::uint32_t(code[at + i]) << (8 * i);
                        // The cast to a signed type makes FF FF FF FF read as -1 and not
                        // 4294967295.
                        f.stack.push_back(double(std::int32_t(u)));
                        at += 4;
                        break;
                    }
                    default: throw Malformed("push type " + std::to_string(type));
                    }
                    if (at > next)
                        throw Malformed("push value past its record");
                }
                break;
            case 0x17: Pop(f); break;
            case 0x1C: {
                const std::string name = ToString(Pop(f));
                f.stack.push_back(GetVariable(f, name));
                break;
            }
            case 0x1D: {
                Value v = Pop(f);
                SetVariable(f, ToString(Pop(f)), std::move(v));
                break;
            }
            // Unlike 0x1D, this always writes to the innermost scope, so it can create a local
            // that hides an outer variable of the same name.
            case 0x3C: {
                Value v = Pop(f);
                f.scope.back()->props[ToString(Pop(f))] = std::move(v);
                break;
            }
            case 0x41: {
                const std::string name = ToString(Pop(f));
                // try_emplace leaves an existing variable alone: declaring a name again does not
                // wipe its value.
                f.scope.back()->props.try_emplace(name, Undefined{});
                break;
            }
            case 0x0B: case 0x0C: case 0x0D: case 0x3F: {
                // The right operand is on top, so b is popped first; declarators run from left to
                // right, which fixes the order. Pushing 7 then 2 gives 5 for 0x0B. The remainder
                // takes the sign of a: -7 and 3 give -1.
                const double b = ToNumber(Pop(f)), a = ToNumber(Pop(f));
                f.stack.push_back(op == 0x0B ? a - b : op == 0x0C ? a * b : op == 0x0D ? a / b : std::fmod(a, b));
                break;
            }
            case 0x60: case 0x61: case 0x62: case 0x63: case 0x64: case 0x65: {
                // Going through a 64-bit integer wraps negative numbers to their 32-bit pattern,
                // so -1 becomes 0xFFFFFFFF. Shift counts use their low five bits: 1 shifted left
                // by 33 gives 2. The last case stays unsigned, so -1 shifted by 0 gives
                // 4294967295.
                const auto b = std::uint32_t(std::int64_t(ToNumber(Pop(f)))), a = std::uint32_t(std::int64_t(ToNumber(Pop(f))));
                double r = 0;
                switch (op) {
                case 0x60: r = std::int32_t(a & b); break;
                case 0x61: r = std::int32_t(a | b); break;
                case 0x62: r = std::int32_t(a ^ b); break;
                case 0x63: r = std::int32_t(a << (b & 31)); break;
                case 0x64: r = std::int32_t(a) >> (b & 31); break;
                default: r = a >> (b & 31); break;
                }
                f.stack.push_back(r);
                break;
            }
            case 0x47: {
                const Value b = Pop(f), a = Pop(f);
                // One string or object is enough to make this a joining of texts: "1" and 2 give
                // "12", and the array 1,2 with 3 gives "1,23". Otherwise both sides become
                // numbers, so undefined and 1 give NaN.
                if (std::holds_alternative<std::string>(a) || std::holds_alternative<std::string>(b) || AsObject(a) ||
                    AsObject(b))
                    f.stack.push_back(ToString(a) + ToString(b));
                else
                    f.stack.push_back(ToNumber(a) + ToNumber(b));
                break;
            }
            case 0x48: case 0x67: {
                const Value b = Pop(f), a = Pop(f);
                // Greater-than is less-than with the sides swapped. Two strings compare byte by
                // byte, so "10" is less than "9"; any other pair compares as numbers, and NaN
                // makes the result false.
                const Value& l = op == 0x48 ? a : b;
                const Value& r = op == 0x48 ? b : a;
                if (std::holds_alternative<std::string>(l) && std::holds_alternative<std::string>(r))
                    f.stack.push_back(std::get<std::string>(l) < std::get<std::string>(r));
                else
                    f.stack.push_back(ToNumber(l) < ToNumber(r));
                break;
            }
            case 0x49: {
                const Value b = Pop(f), a = Pop(f);
                f.stack.push_back(LooseEquals(a, b));
                break;
            }
            case 0x66: {
                const Value b = Pop(f), a = Pop(f);
                // The variant compares the type before the value, so 1 and "1" differ here, as do
                // undefined and null.
                f.stack.push_back(a == b);
                break;
            }
            case 0x12: f.stack.push_back(!ToBool(Pop(f))); break;
            case 0x4A: f.stack.push_back(ToNumber(Pop(f))); break;
            case 0x50: f.stack.push_back(ToNumber(Pop(f)) + 1); break;
            case 0x51: f.stack.push_back(ToNumber(Pop(f)) - 1); break;
            case 0x4C: {
                const Value v = f.stack.empty() ? Value(Undefined{}) : f.stack.back();
                f.stack.push_back(v);
                break;
            }
            case 0x4D: {
                Value a = Pop(f), b = Pop(f);
                f.stack.push_back(std::move(a));
                f.stack.push_back(std::move(b));
                break;
            }
            case 0x4E: {
                const std::string key = ToString(Pop(f));
                f.stack.push_back(GetMember(Pop(f), key));
                break;
            }
            case 0x4F: {
                Value v = Pop(f);
                const std::string key = ToString(Pop(f));
                // Writing to something that is not an object is dropped, but all three values have
                // been popped by then, so the stack stays balanced.
                if (const auto o = AsObject(Pop(f)))
                    o->props[key] = std::move(v);
                break;
            }
            case 0x42: {
                auto a = New();
                a->isArray = true;
                const std::vector<Value> items = PopArgs(f);
                for (std::size_t i = 0; i < items.size(); ++i)
                    a->props[std::to_string(i)] = items[i];
                f.stack.push_back(a);
                break;
            }
            case 0x43: {
                auto o = New();
                const int count = int(ToNumber(Pop(f)));
                // Each pair has its value above its name. When a name occurs twice, the pair
                // deeper in the stack is stored last and wins.
                for (int i = 0; i < count; ++i) {
                    Value v = Pop(f);
                    o->props[ToString(Pop(f))] = std::move(v);
                }
                f.stack.push_back(o);
                break;
            }
            case 0x44: {
                const Value v = Pop(f);
                const char* type = "object";
                if (std::holds_alternative<Undefined>(v))
                    type = "undefined";
                else if (std::holds_alternative<Null>(v))
                    type = "null";
                else if (std::holds_alternative<bool>(v))
                    type = "boolean";
                else if (std::holds_alternative<double>(v))
                    type = "number";
                else if (std::holds_alternative<std::string>(v))
                    type = "string";
                else if (AsObject(v)->IsFunction())
                    type = "function";
                f.stack.push_back(std::string(type));
                break;
            }
            case 0x3A: {
                const std::string key = ToString(Pop(f));
                const auto o = AsObject(Pop(f));
                f.stack.push_back(o && o->props.erase(key) > 0);
                break;
            }
            case 0x3B: {
                const std::string name = ToString(Pop(f));
                bool erased = false;
                for (auto& s : f.scope)
                    erased = s->props.erase(name) > 0 || erased;
                f.stack.push_back(erased);
                break;
            }
            case 0x55: {
                const auto o = AsObject(Pop(f));
                // Null goes below the keys to mark the end for the loop that pops them, and is
                // pushed even when there is no object. Keys come off in reverse map order, the
                // last one first.
                f.stack.push_back(Null{});
                if (o)
                    for (const auto& [k, _] : o->props)
                        f.stack.push_back(k);
                break;
            }
            case 0x3D: {
                const std::string name = ToString(Pop(f));
                std::vector<Value> args = PopArgs(f);
                const Value fn = GetVariable(f, name);
                f.stack.push_back(AsObject(fn) ? Call(fn, Undefined{}, std::move(args)) : Builtin(name, args));
                break;
            }
            case 0x52: {
                const Value name = Pop(f);
                const Value target = Pop(f);
                // Arguments are popped before the method is looked up, so a missing method still
                // leaves a balanced stack and yields undefined. With an undefined or empty name
                // the target itself is called.
                std::vector<Value> args = PopArgs(f);
                const std::string method = ToString(name);
                const bool self = std::holds_alternative<Undefined>(name) || method.empty();
                f.stack.push_back(Call(self ? target : GetMember(target, method), target, std::move(args)));
                break;
            }
            case 0x40: {
                const std::string name = ToString(Pop(f));
                f.stack.push_back(Construct(GetVariable(f, name), name, PopArgs(f)));
                break;
            }
            case 0x53: {
                const std::string name = ToString(Pop(f));
                const Value target = Pop(f);
                // C++ does not fix the order in which arguments are evaluated. This works because
                // PopArgs is the only one that touches the stack; name and target were popped in
                // statements of their own.
                f.stack.push_back(Construct(name.empty() ? target : GetMember(target, name), name, PopArgs(f)));
                break;
            }
            case 0x54: {
                const Value ctor = Pop(f), v = Pop(f);
                const Value proto = GetMember(ctor, "prototype");
                // Checks one link, the one set by Construct, by identity. Requiring proto to be an
                // object keeps two missing members, both undefined, from counting as a match.
                f.stack.push_back(AsObject(v) && AsObject(proto) && GetMember(v, "__proto__") == proto);
                break;
            }
            // Copies the top value and leaves it on the stack, so an assignment can still be used
            // as an expression.
            case 0x87: f.registers.at(code.at(pc)) = f.stack.empty() ? Value(Undefined{}) : f.stack.back(); break;
            case 0x99: case 0x9D: {
                const auto offset = std::int16_t(code[pc] | (code[pc + 1] << 8));
                // The offset counts from the end of the record: with next at 15, an offset of -15
                // leads to 0. The condition is popped only for 0x9D, as 0x99 ends the test early.
                // A target at or past end but within limit simply finishes this block, and the
                // caller carries on.
                if (op == 0x99 || ToBool(Pop(f))) {
                    const long target = long(next) + offset;
                    if (target < long(begin) || target > long(limit))
                        throw Malformed("jump out of its block");
                    if (target >= long(end))
                        return;
                    pc = std::size_t(target);
                    continue;
                }
                break;
            }
            case 0x8E: {
                std::size_t at = pc;
                const std::string name = ReadString(code, at, next);
                auto fn = New();
                const int params = code[at] | (code[at + 1] << 8);
                at += 5; // parameter count, register count, flags
                for (int i = 0; i < params; ++i) {
                    // The register byte is stepped over because Call binds parameters by name in
                    // the locals object.
                    ++at; // register
                    fn->params.push_back(ReadString(code, at, next));
                }
                fn->size = code[at] | (code[at + 1] << 8);
                if (at + 2 != next)
                    throw Malformed("function header length");
                // Shares ownership of the bytes, so the function can still be called in a later
                // run, after the code it came from has ended.
                fn->code = codePtr;
                fn->start = next;
                // Copies the list but shares the scope objects, so the function sees later changes
                // to the variables around it.
                fn->scope = f.scope;
                fn->props["prototype"] = New();
                if (next + fn->size > end)
                    throw Malformed("function body past its block");
                // A nameless function is a value for the expression around it. A named one is
                // stored in the innermost scope and leaves nothing on the stack.
                if (name.empty())
                    f.stack.push_back(fn);
                else
                    f.scope.back()->props[name] = fn;
                pc = next + fn->size;
                continue;
            }
            case 0x3E:
                f.result = Pop(f);
                f.returned = true;
                return;
            case 0x2A: throw Thrown{Pop(f)};
            case 0x8F: {
                const std::uint8_t flags = code[pc];
                const std::size_t trySize = code[pc + 1] | (code[pc + 2] << 8);
                const std::size_t catchSize = code[pc + 3] | (code[pc + 4] << 8);
                const std::size_t finallySize = code[pc + 5] | (code[pc + 6] << 8);
                std::size_t at = pc + 7;
                const std::string name = ReadString(code, at, next);
                // The three parts follow the header directly. With next at 20 and sizes 10, 6 and
                // 4, the catch starts at 30, the finally part at 36, and running resumes at 40.
                const std::size_t tryAt = next, catchAt = tryAt + trySize, finallyAt = catchAt + catchSize;
                if (finallyAt + finallySize > end)
                    throw Malformed("try blocks past their block");
                const std::size_t depth = f.stack.size();
                try {
                    // The limit lets the jump that closes the try body skip over the catch,
                    // although its target lies beyond this block.
                    Exec(codePtr, tryAt, catchAt, f, finallyAt);
                } catch (const Thrown& t) {
                    if (!(flags & 1))
                        throw;
                    // Drops what half-finished expressions in the try body had pushed, so the
                    // catch starts at the stack height from before the try.
                    f.stack.resize(depth);
                    SetVariable(f, name, t.value);
                    // Runs outside the C++ try, so a value thrown by the catch code goes on to an
                    // outer try block and not back to this one.
                    Exec(codePtr, catchAt, finallyAt, f);
                }
                if (flags & 2)
                    Exec(codePtr, finallyAt, finallyAt + finallySize, f);
                pc = finallyAt + finallySize;
                continue;
            }
            // Stopping here, rather than skipping the record, makes a test that uses an
            // unsupported action fail with a message.
            default:
                if (op < 0x80)
                    throw Malformed("action " + std::to_string(op) + " not known to the test machine");
                throw Malformed("record " + std::to_string(op) + " not known to the test machine");
            }
            pc = next;
        }
    }
};

Machine::Machine() : m(std::make_unique<Impl>(*this)) {}
Machine::~Machine() = default;

// Each run starts with an empty stack and fresh registers but the same global object. A failed run
// keeps the globals and traces it had produced so far, and leaves stackDepth as it was.
bool Machine::Run(const std::vector<std::uint8_t>& code, std::string& error)
{
    Impl::Frame frame;
    frame.scope.push_back(m->global);
    frame.self = m->global;
    try {
        // Copies the bytes into shared storage, because functions defined by this code may outlive
        // the caller's vector.
        m->Exec(std::make_shared<const std::vector<std::uint8_t>>(code), 0, code.size(), frame);
        stackDepth = frame.stack.size();
        return true;
    } catch (const Malformed& e) {
        error = e.what();
    } catch (const Thrown& t) {
        error = "uncaught " + ToString(t.value);
    }
    return false;
}

// A name that was never set and one that holds undefined read the same. Strings come back without
// quotes, so the number 1 and the text "1" look alike too.
std::string Machine::Global(const std::string& name) const
{
    const auto it = m->global->props.find(name);
    return it == m->global->props.end() ? "undefined" : Describe(it->second);
}

} // namespace avm1test
