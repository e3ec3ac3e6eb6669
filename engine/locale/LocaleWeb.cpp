// The browser's Locale: the regional texts come from the page's Intl, read through the small
// bridge below, and are made to match what ICU prints on the desktop (plain spaces, digits 0-9,
// every whole number grouped). Intl cannot read a date back, so the forms it writes are taken
// apart once per culture and read here.
#include <emscripten.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/locale/Locale.h"

// clang-format off
// ---- the bridge: each writes its text into `out` (at most `cap` bytes with the terminator)
// and returns its full length, so a caller whose buffer was short asks again.

// The tag itself, canonical, when Intl has a culture for exactly it; else nothing.
EM_JS(int, roadhaul_intl_known, (const char* tag, char* out, int cap), {
    var found = "";
    try {
        var wanted = Intl.getCanonicalLocales(UTF8ToString(tag))[0];
        var used = new Intl.DateTimeFormat(wanted).resolvedOptions().locale;
        if (used.toLowerCase() === wanted.toLowerCase()) found = used;
    } catch (e) {
    }
    stringToUTF8(found, out, cap);
    return lengthBytesUTF8(found);
});

// The formatters of one culture, made once: the same skeletons ("yMd", "jms") as the desktop's.
EM_JS(int, roadhaul_intl_info, (const char* tag, char* out, int cap), {
    var name = UTF8ToString(tag);
    var all = Module["roadhaulIntl"] || (Module["roadhaulIntl"] = {});
    var text = "";
    try {
        if (!all[name]) {
            var latin = {numberingSystem: "latn", timeZone: "UTC"};
            all[name] = {
                date: new Intl.DateTimeFormat(name,
                    Object.assign({year: "numeric", month: "numeric", day: "numeric"}, latin)),
                time: new Intl.DateTimeFormat(name,
                    Object.assign({hour: "numeric", minute: "numeric", second: "numeric"}, latin)),
                number: new Intl.NumberFormat(name,
                    {numberingSystem: "latn", maximumFractionDigits: 0, useGrouping: "always"}),
                decimal: new Intl.NumberFormat(name, {numberingSystem: "latn"}).formatToParts(1.5)
                    .find(function(p) { return p.type === "decimal"; })
            };
        }
        var f = all[name];
        text = [f.date.resolvedOptions().calendar, f.time.resolvedOptions().hourCycle || "h23",
                f.decimal ? f.decimal.value : "."].join(String.fromCharCode(31));
    } catch (e) {
    }
    stringToUTF8(text, out, cap);
    return lengthBytesUTF8(text);
});

// The general date-time text of `ms` as parts: a letter for the field (y M d h m s a, l for
// any other text) and its text, each part closed by a unit separator.
EM_JS(int, roadhaul_intl_parts, (const char* tag, double ms, char* out, int cap), {
    var f = (Module["roadhaulIntl"] || {})[UTF8ToString(tag)];
    var text = "";
    if (f) {
        var letters = {year: "y", month: "M", day: "d", hour: "h", minute: "m", second: "s", dayPeriod: "a"};
        var when = new Date(ms);
        var parts = f.date.formatToParts(when).concat([{type: "literal", value: " "}],
                                                      f.time.formatToParts(when));
        for (var i = 0; i < parts.length; ++i)
            text += (letters[parts[i].type] || "l") + parts[i].value + String.fromCharCode(31);
    }
    stringToUTF8(text, out, cap);
    return lengthBytesUTF8(text);
});

EM_JS(int, roadhaul_intl_int, (const char* tag, const char* digits, char* out, int cap), {
    var f = (Module["roadhaulIntl"] || {})[UTF8ToString(tag)];
    var text = "";
    try {
        if (f) text = f.number.format(BigInt(UTF8ToString(digits)));
    } catch (e) {
    }
    stringToUTF8(text, out, cap);
    return lengthBytesUTF8(text);
});

// The day (from 1970-01-01) that this culture's calendar calls year/month/day, or NaN. Its days
// run in order, so a search over the clock's range finds it.
EM_JS(double, roadhaul_intl_day, (const char* tag, int year, int month, int day), {
    var f = (Module["roadhaulIntl"] || {})[UTF8ToString(tag)];
    if (!f) return NaN;
    var wanted = [year, month, day];
    var fields = function(d) {
        var got = [0, 0, 0];
        f.date.formatToParts(new Date(d * 86400000 + 43200000)).forEach(function(p) {
            var at = {year: 0, month: 1, day: 2}[p.type];
            if (at !== undefined) got[at] = parseInt(p.value, 10);
        });
        return got;
    };
    var order = function(a, b) {
        for (var i = 0; i < 3; ++i)
            if (a[i] !== b[i]) return a[i] < b[i] ? -1 : 1;
        return 0;
    };
    var low = -110000, high = 110000;
    while (low < high) {
        var mid = Math.floor((low + high) / 2);
        if (order(fields(mid), wanted) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return order(fields(low), wanted) === 0 ? low : NaN;
});

// clang-format on

namespace engine {

namespace {

using TimePoint = std::chrono::system_clock::time_point;

template <class Call>
std::string Text(Call call) {
    std::string out(256, '\0');
    int size = call(out.data(), static_cast<int>(out.size()));
    if (size >= static_cast<int>(out.size())) {
        out.assign(static_cast<size_t>(size) + 1, '\0');
        size = call(out.data(), static_cast<int>(out.size()));
    }
    out.resize(static_cast<size_t>(std::max(size, 0)));
    return out;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        out.push_back(text.substr(start, at - start));
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

// Intl's narrow no-break space and no-break spaces read as plain ones, as on the desktop.
std::string PlainSpaces(std::string s) {
    for (const std::string& wide : {std::string("\u202F"), std::string("\u00A0")})
        for (size_t at; (at = s.find(wide)) != std::string::npos;) s.replace(at, wide.size(), " ");
    return s;
}

// One piece of a date-time form: a field and the fewest digits it is written with, or text.
struct Piece {
    char field = 'l';  // y M d h m s a, l for literal text
    int digits = 1;
    std::string text;
};

// A form that reads and writes dates: a culture's (through Intl) or a fixed culture-free one.
struct Form {
    std::string tag;  // the Intl culture; empty for a culture-free form
    std::vector<Piece> pieces;
    std::string am, pm;
    std::string cycle = "h23";
    bool gregorian = true;
    std::string culturefree;  // printf form of year, month, day, hour, minute, second
};

struct Parts {
    std::vector<Piece> pieces;
    std::string text;
};

Parts PartsOf(const std::string& tag, TimePoint utc) {
    const double ms =
        static_cast<double>(std::chrono::floor<std::chrono::seconds>(utc).time_since_epoch().count()) *
        1000.0;
    Parts out;
    for (const std::string& part :
         Split(Text([&](char*o, int c) { return roadhaul_intl_parts(tag.c_str(), ms, o, c); }), '\x1f')) {
        if (part.empty()) continue;
        Piece p{part[0], 1, PlainSpaces(part.substr(1))};
        out.text += p.text;
        out.pieces.push_back(std::move(p));
    }
    return out;
}

TimePoint Utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    return sys_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s);
}

// Instants whose texts tell two forms apart: every month, a day past the 12th, morning and
// afternoon; and days, hours, minutes and seconds of one digit, which show a field's width.
std::vector<TimePoint> Probes() {
    std::vector<TimePoint> out;
    for (unsigned month = 1; month <= 12; ++month) {
        out.push_back(Utc(2025, month, 20, 3, 0, 0));
        out.push_back(Utc(2025, month, 20, 15, 0, 0));
        out.push_back(Utc(2025, month, 4, 3, 4, 5));
    }
    return out;
}

// The form Intl writes for `tag`, and in `signature` the texts it writes for the probes.
std::optional<Form> CultureForm(const std::string& tag, std::string* signature = nullptr) {
    const std::vector<std::string> info =
        Split(Text([&](char* o, int c) { return roadhaul_intl_info(tag.c_str(), o, c); }), '\x1f');
    if (info.size() != 3) return std::nullopt;
    Form form;
    form.tag = tag;
    form.gregorian = info[0] == "gregory";
    form.cycle = info[1];
    std::optional<std::vector<Piece>> shape;
    for (const TimePoint t : Probes()) {
        Parts parts = PartsOf(tag, t);
        if (signature) *signature += parts.text + "|";
        if (!shape) shape = parts.pieces;
        // every probe shows the same pieces; a field's width is its shortest text
        if (shape->size() != parts.pieces.size()) return std::nullopt;
        for (size_t i = 0; i < parts.pieces.size(); ++i) {
            Piece& p = (*shape)[i];
            const Piece& seen = parts.pieces[i];
            if (p.field != seen.field) return std::nullopt;
            if (p.field == 'a') {
                const int hour = static_cast<int>(
                    std::chrono::floor<std::chrono::hours>(t - std::chrono::floor<std::chrono::days>(t))
                        .count());
                (hour < 12 ? form.am : form.pm) = seen.text;
            } else if (p.field != 'l') {
                p.digits = static_cast<int>(std::min(p.text.size(), seen.text.size()));
                if (seen.text.size() < p.text.size()) p.text = seen.text;
            }
        }
    }
    if (!shape || shape->empty()) return std::nullopt;
    for (Piece& p : *shape)
        if (p.field != 'l') p.text.clear();
    form.pieces = std::move(*shape);
    return form;
}

Form CultureFree(const char* printfForm, std::vector<Piece> pieces) {
    Form form;
    form.pieces = std::move(pieces);
    form.culturefree = printfForm;
    return form;
}

std::string Format(const Form& form, TimePoint utc) {
    if (!form.tag.empty()) return PartsOf(form.tag, utc).text;
    using namespace std::chrono;
    const auto secs = floor<seconds>(utc);
    const auto days = floor<std::chrono::days>(secs);
    const year_month_day ymd(days);
    const hh_mm_ss hms(secs - days);
    char buf[48];
    std::snprintf(buf, sizeof buf, form.culturefree.c_str(), static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

bool StartsWithFolded(std::string_view text, size_t at, std::string_view word) {
    if (word.empty() || text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[at + i]), b = static_cast<unsigned char>(word[i]);
        if (a != b && !(a < 128 && b < 128 && std::tolower(a) == std::tolower(b))) return false;
    }
    return true;
}

// A space of the form takes a plain, a no-break or a narrow no-break space; its length or 0.
size_t SpaceAt(std::string_view text, size_t at) {
    for (std::string_view space : {" ", "\u00A0", "\u202F"})
        if (text.substr(at, space.size()) == space) return space.size();
    return 0;
}

// The desktop's system_clock holds about ±292 years in nanoseconds; a date beyond that has no
// value there, so none here either, however far this clock reaches.
std::optional<TimePoint> ToTimePoint(double days, std::int64_t secondsOfDay) {
    using std::chrono::seconds;
    const double limit =
        static_cast<double>(std::chrono::duration_cast<seconds>(std::chrono::nanoseconds::max()).count());
    const double secs = days * 86400.0 + static_cast<double>(secondsOfDay);
    if (!(secs > -limit && secs < limit)) return std::nullopt;
    return TimePoint(seconds(static_cast<std::int64_t>(secs)));
}

// The instant the whole of `text` names in `form`, read as strictly as ICU's non-lenient parser:
// at least a field's width of digits (more leading zeros do), fields in range, a real day.
std::optional<TimePoint> Read(const Form& form, std::string_view text) {
    std::map<char, std::int64_t> value;
    std::optional<bool> afternoon;
    size_t at = 0;
    for (const Piece& p : form.pieces) {
        if (p.field == 'l') {
            for (size_t i = 0; i < p.text.size(); ++i) {
                if (p.text[i] == ' ') {
                    const size_t n = SpaceAt(text, at);
                    if (n == 0) return std::nullopt;
                    at += n;
                } else if (at < text.size() && text[at] == p.text[i]) {
                    ++at;
                } else {
                    return std::nullopt;
                }
            }
        } else if (p.field == 'a') {
            const bool am = StartsWithFolded(text, at, form.am), pm = StartsWithFolded(text, at, form.pm);
            if (!am && !pm) return std::nullopt;
            // the longer of the two when both begin the same
            afternoon = pm && (!am || form.pm.size() > form.am.size());
            at += *afternoon ? form.pm.size() : form.am.size();
        } else {
            std::int64_t n = 0;
            int digits = 0;
            for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
                n = std::min<std::int64_t>(n * 10 + (text[at] - '0'), 1'000'000'000);
            if (digits < p.digits) return std::nullopt;
            value[p.field] = n;
        }
    }
    if (at != text.size()) return std::nullopt;
    for (char f : {'y', 'M', 'd', 'h', 'm', 's'})
        if (!value.count(f)) return std::nullopt;
    std::int64_t hour = value['h'];
    const bool twelve = form.cycle == "h12" || form.cycle == "h11";
    if (twelve != afternoon.has_value()) return std::nullopt;
    if (form.cycle == "h12") {
        if (hour < 1 || hour > 12) return std::nullopt;
        hour = hour % 12 + (*afternoon ? 12 : 0);
    } else if (form.cycle == "h11") {
        if (hour > 11) return std::nullopt;
        hour += *afternoon ? 12 : 0;
    } else if (form.cycle == "h24") {
        if (hour < 1 || hour > 24) return std::nullopt;
        hour %= 24;
    } else if (hour > 23) {
        return std::nullopt;
    }
    if (value['m'] > 59 || value['s'] > 59 || value['M'] < 1 || value['d'] < 1) return std::nullopt;
    if (value['y'] > 1'000'000 || value['M'] > 13 || value['d'] > 31) return std::nullopt;
    double days;
    if (form.gregorian) {
        using namespace std::chrono;
        const year_month_day ymd{year(static_cast<int>(value['y'])), month(static_cast<unsigned>(value['M'])),
                                 day(static_cast<unsigned>(value['d']))};
        if (!ymd.ok()) return std::nullopt;
        days = static_cast<double>(sys_days(ymd).time_since_epoch().count());
    } else {
        days = roadhaul_intl_day(form.tag.c_str(), static_cast<int>(value['y']), static_cast<int>(value['M']),
                                 static_cast<int>(value['d']));
        if (std::isnan(days)) return std::nullopt;
    }
    return ToTimePoint(days, hour * 3600 + value['m'] * 60 + value['s']);
}

// ---- names

struct Name {
    std::string language, script, territory;
    bool rest = false;  // more than these (a variant, or a part that is none of them)
    bool bogus = false;
};

bool AllOf(const std::string& s, int (*test)(int)) {
    for (unsigned char c : s)
        if (!test(c)) return false;
    return !s.empty();
}

// POSIX names (language_TERRITORY.codeset@modifier) and BCP 47 tags, taken apart.
Name ReadName(std::string_view requested) {
    std::string s(requested);
    if (auto at = s.find('@'); at != std::string::npos) s.erase(at);  // modifiers change no format here
    if (auto dot = s.find('.'); dot != std::string::npos) s.erase(dot);
    if (s.empty() || s == "C" || s == "POSIX") return {"en", "", "US"};
    const bool tag = s.find('-') != std::string::npos && s.find('_') == std::string::npos;
    std::vector<std::string> parts = Split(s, tag ? '-' : '_');
    Name name;
    if (parts.empty() || !AllOf(parts[0], isalpha) || parts[0].size() < 2 || parts[0].size() > 8 ||
        parts[0].size() == 4) {
        name.bogus = true;
        return name;
    }
    for (char& c : parts[0]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    name.language = parts[0];
    size_t i = 1;
    if (i < parts.size() && parts[i].size() == 4 && AllOf(parts[i], isalpha)) {
        name.script = parts[i++];
        for (size_t k = 0; k < 4; ++k)
            name.script[k] =
                static_cast<char>(k == 0 ? std::toupper(static_cast<unsigned char>(name.script[k]))
                                         : std::tolower(static_cast<unsigned char>(name.script[k])));
    }
    if (i < parts.size() && ((parts[i].size() == 2 && AllOf(parts[i], isalpha)) ||
                             (parts[i].size() == 3 && AllOf(parts[i], isdigit)))) {
        name.territory = parts[i++];
        for (char& c : name.territory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    name.rest = i < parts.size();
    return name;
}

std::string TagOf(const std::string& language, const std::string& script, const std::string& territory) {
    std::string tag = language;
    if (!script.empty()) tag += "-" + script;
    if (!territory.empty()) tag += "-" + territory;
    return tag;
}

// Intl's own spelling of the culture, when it has exactly that one.
std::optional<std::string> Known(const std::string& tag) {
    std::string found = Text([&](char* o, int c) { return roadhaul_intl_known(tag.c_str(), o, c); });
    if (found.empty()) return std::nullopt;
    return found;
}

Result<std::string> Resolve(std::string_view requested) {
    const Name n = ReadName(requested);
    if (!n.bogus && !n.rest && Known(n.language))
        if (auto tag = Known(TagOf(n.language, n.script, n.territory))) return *tag;
    return Error{"locale \"" + std::string(requested) + "\" is unknown"};
}

// What is used for a name Resolve refuses: the first that Intl has of the name without what is
// beyond its territory, without its territory, and the language alone; else the default.
std::string NearestKnown(std::string_view requested) {
    const Name n = ReadName(requested);
    if (n.bogus || !Known(n.language)) return "en-US";
    for (const std::string& tag :
         {TagOf(n.language, n.script, n.territory), TagOf(n.language, n.script, ""), n.language})
        if (auto known = Known(tag)) return *known;
    return "en-US";
}

}  // namespace

struct Locale::State {
    std::string name;
    std::string decimalSeparator = ".";
    std::string tag;
    std::optional<Form> form;
};

namespace {

std::shared_ptr<const Locale::State> Build(const std::string& tag) {
    auto state = std::make_shared<Locale::State>();
    state->tag = tag;
    state->name = tag;
    for (char& c : state->name)
        if (c == '-') c = '_';
    const std::vector<std::string> info =
        Split(Text([&](char* o, int c) { return roadhaul_intl_info(tag.c_str(), o, c); }), '\x1f');
    if (info.size() == 3) state->decimalSeparator = info[2];
    state->form = CultureForm(tag);
    if (!state->form) Debug::Log("locale " + state->name + ": no date-time format (Intl); using ISO text");
    return state;
}

// Formatters are made once per culture and process.
std::shared_ptr<const Locale::State> Shared(const std::string& tag) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Locale::State>> cache;
    std::lock_guard lock(mutex);
    auto& slot = cache[tag];
    if (!slot) slot = Build(tag);
    return slot;
}

std::string IsoText(TimePoint utc) {
    return Format(CultureFree("%04d-%02u-%02u %02d:%02d:%02d", {}), utc);
}

// Intl lists no cultures, so these stand for them: the common ones of each language.
constexpr const char* kCultures[] = {
    "en-US",  "af-ZA", "am-ET", "ar-AE", "ar-DZ", "ar-EG", "ar-MA", "ar-SA", "az-AZ",      "be-BY",
    "bg-BG",  "bn-BD", "bn-IN", "bs-BA", "ca-ES", "cs-CZ", "cy-GB", "da-DK", "de-AT",      "de-CH",
    "de-DE",  "el-GR", "en-AU", "en-CA", "en-GB", "en-IE", "en-IN", "en-NZ", "en-SG",      "en-ZA",
    "es-419", "es-AR", "es-CO", "es-ES", "es-MX", "es-US", "et-EE", "eu-ES", "fa-IR",      "fi-FI",
    "fil-PH", "fr-BE", "fr-CA", "fr-CH", "fr-FR", "ga-IE", "gl-ES", "gu-IN", "he-IL",      "hi-IN",
    "hr-HR",  "hu-HU", "hy-AM", "id-ID", "is-IS", "it-CH", "it-IT", "ja-JP", "ka-GE",      "kk-KZ",
    "km-KH",  "kn-IN", "ko-KR", "ky-KG", "lo-LA", "lt-LT", "lv-LV", "mk-MK", "ml-IN",      "mn-MN",
    "mr-IN",  "ms-MY", "my-MM", "nb-NO", "ne-NP", "nl-BE", "nl-NL", "pa-IN", "pl-PL",      "ps-AF",
    "pt-BR",  "pt-PT", "ro-RO", "ru-RU", "si-LK", "sk-SK", "sl-SI", "sq-AL", "sr-Cyrl-RS", "sr-Latn-RS",
    "sv-SE",  "sw-KE", "ta-IN", "te-IN", "th-TH", "tr-TR", "uk-UA", "ur-PK", "uz-UZ",      "vi-VN",
    "zh-CN",  "zh-HK", "zh-TW", "zu-ZA"};

// The distinct forms of those cultures, en_US's first, then the culture-free ones: the
// invariant culture's and the ISO text written where a culture has none.
const std::vector<Form>& EveryForm() {
    static std::vector<Form> forms;
    static std::once_flag built;
    std::call_once(built, [] {
        std::set<std::string> seen;
        for (const char* tag : kCultures) {
            std::string signature;
            std::optional<Form> form = CultureForm(tag, &signature);
            if (form && seen.insert(signature).second) forms.push_back(std::move(*form));
        }
        const auto two = [](char f) { return Piece{f, 2, {}}; };
        const auto text = [](const char* t) { return Piece{'l', 1, t}; };
        forms.push_back(CultureFree("%2$02u/%3$02u/%1$04d %4$02d:%5$02d:%6$02d",
                                    {two('M'), text("/"), two('d'), text("/"), Piece{'y', 4, {}}, text(" "),
                                     two('h'), text(":"), two('m'), text(":"), two('s')}));
        forms.push_back(CultureFree("%04d-%02u-%02u %02d:%02d:%02d",
                                    {Piece{'y', 4, {}}, text("-"), two('M'), text("-"), two('d'), text(" "),
                                     two('h'), text(":"), two('m'), text(":"), two('s')}));
    });
    return forms;
}

}  // namespace

Locale::Locale() : state_(Shared("en-US")) {}

Result<Locale> Locale::Find(std::string_view name) {
    Result<std::string> resolved = Resolve(name);
    if (!resolved) return Error{resolved.error()};
    return Locale(Shared(*resolved));
}

Locale Locale::Nearest(std::string_view name) {
    if (Result<std::string> resolved = Resolve(name)) return Locale(Shared(*resolved));
    return Locale(Shared(NearestKnown(name)));
}

const std::string& Locale::name() const {
    return state_->name;
}

const std::string& Locale::decimalSeparator() const {
    return state_->decimalSeparator;
}

std::string Locale::FormatInt(std::int64_t value) const {
    const std::string digits = std::to_string(value);
    std::string text =
        Text([&](char* o, int c) { return roadhaul_intl_int(state_->tag.c_str(), digits.c_str(), o, c); });
    if (text.empty()) {
        Debug::Log("locale " + state_->name + ": formatting " + digits + " failed (Intl)");
        return digits;
    }
    return text;
}

std::string Locale::FormatDateTime(TimePoint utc) const {
    if (!state_->form) return IsoText(utc);
    return Format(*state_->form, utc);
}

std::optional<TimePoint> Locale::ParseDateTime(const std::string& text) const {
    if (!state_->form || text.empty() || text.size() > kLongestDateTime) return std::nullopt;
    return Read(*state_->form, text);
}

std::optional<TimePoint> Locale::ParseDateTimeInAnyCulture(const std::string& text) const {
    if (auto utc = ParseDateTime(text)) return utc;
    if (text.empty() || text.size() > kLongestDateTime) return std::nullopt;
    for (const Form& form : EveryForm()) {
        const std::optional<TimePoint> utc = Read(form, text);
        // only a form that would write this very text back: one that merely tolerates it (one
        // digit for two, "PM" for "pm") would read some other culture's day and month; a year the
        // clock cannot hold is another calendar's (2568 is the Thai 2025): read on
        if (utc && Format(form, *utc) == text) return utc;
    }
    return std::nullopt;
}

Locale& CurrentLocale() {
    World& world = World::Current();
    if (auto* locale = world.GetService<Locale>()) return *locale;
    auto locale = std::make_shared<Locale>(Locale::FromEnvironment());
    world.SetService(locale);
    return *locale;
}

}  // namespace engine
