/*
 * Answers spelling questions by passing them to Enchant through function pointers looked up at run
 * time. Each public function takes the single SpellEnchant object, and those given a dictionary
 * tag have Dict turn it into a pointer that is kept for later calls. Words and tags cross over as
 * UTF-8, and results come back as wxString copies. The first call of any of these functions tries
 * to load the library; if that fails, the broker stays null for the rest of the process, so name
 * and suggestion lists are empty, words count as correct and additions do nothing.
 */
#include "canvas/editing/kxspelling.h"

#include <map>
#include <type_traits>

#include <sys/types.h>
#include <memory>
#include <string>

#include <wx/dynlib.h>
#include <wx/log.h>

namespace {

struct EnchantBroker;
struct EnchantDict;
using DescribeFn = void (*)(const char*, const char*, const char*, const char*, void*);

// The few Enchant entries we call, resolved once; the broker and its dictionaries live until
// the process ends, as the engine's own do.
class SpellEnchant
{
public:
    static SpellEnchant& Get()
    {
        static SpellEnchant instance;
        return instance;
    }

    bool Loaded() const { return m_broker != nullptr; }

    wxArrayString Names()
    {
        wxArrayString names;
        if (!Loaded())
            return names;
        // The lambda captures nothing, because only then does it convert to a plain C function
        // pointer; the array travels through the data argument instead.
        m_listDicts(
            m_broker,
            [](const char* tag, const char*, const char*, const char*, void* data) {
                auto* out = static_cast<wxArrayString*>(data);
                const wxString name = wxString::FromUTF8(tag);
                if (out->Index(name) == wxNOT_FOUND)
                    out->Add(name);
            },
            &names);
        names.Sort();
        return names;
    }

    // The answer is remembered even when it is null: after a failed lookup of "en_US", later calls
    // return null from the map without asking Enchant again, so a dictionary installed meanwhile
    // is not noticed until restart.
    EnchantDict* Dict(const wxString& name)
    {
        if (!Loaded() || name.empty())
            return nullptr;
        const std::string tag = name.utf8_string();
        if (auto found = m_dicts.find(tag); found != m_dicts.end())
            return found->second;
        EnchantDict* dict = m_dictExists(m_broker, tag.c_str()) ? m_requestDict(m_broker, tag.c_str()) : nullptr;
        m_dicts[tag] = dict;
        return dict;
    }

    // Enchant returns 0 for a known word, so an error code also reads as misspelled. The length is
    // in UTF-8 bytes, not characters: "né" is passed as 3.
    bool Check(EnchantDict* dict, const std::string& word) { return m_check(dict, word.c_str(), ssize_t(word.size())) == 0; }

    wxArrayString Suggest(EnchantDict* dict, const std::string& word)
    {
        wxArrayString out;
        size_t count = 0;
        char** list = m_suggest(dict, word.c_str(), ssize_t(word.size()), &count);
        for (size_t i = 0; list && i < count; ++i)
            out.Add(wxString::FromUTF8(list[i]));
        // The list belongs to Enchant and must go back through the same dictionary, after its
        // strings have been copied.
        if (list)
            m_freeList(dict, list);
        return out;
    }

    void Add(EnchantDict* dict, const std::string& word) { m_add(dict, word.c_str(), ssize_t(word.size())); }

private:
    SpellEnchant()
    {
        wxLogNull quiet;
        if (!m_lib.Load("libenchant-2.so.2", wxDL_NOW | wxDL_QUIET))
            return;
        bool ok = true;
        const auto sym = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(m_lib.GetSymbol(name, &ok));
            ok = ok && fn;
        };
        EnchantBroker* (*init)() = nullptr;
        sym(init, "enchant_broker_init");
        sym(m_listDicts, "enchant_broker_list_dicts");
        sym(m_dictExists, "enchant_broker_dict_exists");
        sym(m_requestDict, "enchant_broker_request_dict");
        sym(m_check, "enchant_dict_check");
        sym(m_suggest, "enchant_dict_suggest");
        sym(m_freeList, "enchant_dict_free_string_list");
        sym(m_add, "enchant_dict_add");
        if (ok)
            m_broker = init();
    }

    // Must stay a member: its destructor unloads the library, which would leave the pointers below
    // dangling.
    wxDynamicLibrary m_lib;
    EnchantBroker* m_broker = nullptr;
    void (*m_listDicts)(EnchantBroker*, DescribeFn, void*) = nullptr;
    int (*m_dictExists)(EnchantBroker*, const char*) = nullptr;
    EnchantDict* (*m_requestDict)(EnchantBroker*, const char*) = nullptr;
    int (*m_check)(EnchantDict*, const char*, ssize_t) = nullptr;
    char** (*m_suggest)(EnchantDict*, const char*, ssize_t, size_t*) = nullptr;
    void (*m_freeList)(EnchantDict*, char**) = nullptr;
    void (*m_add)(EnchantDict*, const char*, ssize_t) = nullptr;
    std::map<std::string, EnchantDict*> m_dicts;
};

} // namespace

wxArrayString kxSpellDictionaryNames()
{
    return SpellEnchant::Get().Names();
}

bool kxSpellCheckWord(const wxString& dictionary, const wxString& word)
{
    SpellEnchant& enchant = SpellEnchant::Get();
    EnchantDict* dict = enchant.Dict(dictionary);
    // The null test comes first because Check passes the dictionary on untested.
    return !dict || word.empty() || enchant.Check(dict, word.utf8_string());
}

wxArrayString kxSpellSuggest(const wxString& dictionary, const wxString& word)
{
    SpellEnchant& enchant = SpellEnchant::Get();
    EnchantDict* dict = enchant.Dict(dictionary);
    return dict && !word.empty() ? enchant.Suggest(dict, word.utf8_string()) : wxArrayString();
}

void kxSpellAddWord(const wxString& dictionary, const wxString& word)
{
    SpellEnchant& enchant = SpellEnchant::Get();
    if (EnchantDict* dict = enchant.Dict(dictionary); dict && !word.empty())
        enchant.Add(dict, word.utf8_string());
}
