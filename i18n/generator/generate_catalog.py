#!/usr/bin/env python3
"""Checks the text catalogs under assets/i18n and turns them into C++ tables, typed accessors and QML objects.

en.json is the schema: its keys, their kinds (plain text, parameterised text, counted forms, list) and the
arguments of each key. Every other <tag>.json is checked against it and against the rules that every
translation keeps; any breach is printed as "file: key: rule" and the program exits with status 1, so the
build stops. A locale without a file gets an empty table and shows the English text of every key.
"""

import argparse
import json
import os
import re
import sys
from collections import OrderedDict

# The 22 locales in list order: tag, C++ enumerator, name in its own language.
LOCALES = [
    ("en", "En", "English"),
    ("ar", "Ar", "العربية"),
    ("cs", "Cs", "čeština"),
    ("de", "De", "Deutsch"),
    ("el", "El", "Ελληνικά"),
    ("es", "Es", "Español"),
    ("fi", "Fi", "Suomi"),
    ("fr", "Fr", "Français"),
    ("id", "Id", "Bahasa Indonesia"),
    ("it", "It", "Italiano"),
    ("ja", "Ja", "日本語"),
    ("ko", "Ko", "한국어"),
    ("nl", "Nl", "Nederlands"),
    ("pl", "Pl", "Polski"),
    ("pt", "Pt", "Português"),
    ("ro", "Ro", "Română"),
    ("ru", "Ru", "Русский"),
    ("sv", "Sv", "Svenska"),
    ("tr", "Tr", "Türkçe"),
    ("uk", "Uk", "Українська"),
    ("zh-Hans", "ZhHans", "简体中文"),
    ("zh-Hant", "ZhHant", "繁體中文"),
]
LOCALE_TAGS = [tag for tag, _, _ in LOCALES]
NATIVE_NAMES = {tag: name for tag, _, name in LOCALES}

FORM_NAMES = ["zero", "one", "two", "few", "many", "other"]
ONE_OTHER = ["one", "other"]
# The forms each locale supplies for every counted key, no more and no fewer.
LOCALE_FORMS = {
    "en": ONE_OTHER, "de": ONE_OTHER, "el": ONE_OTHER, "es": ONE_OTHER, "fi": ONE_OTHER, "fr": ONE_OTHER,
    "it": ONE_OTHER, "nl": ONE_OTHER, "pt": ONE_OTHER, "sv": ONE_OTHER, "tr": ONE_OTHER,
    "ar": FORM_NAMES,
    "cs": ["one", "few", "other"], "ro": ["one", "few", "other"],
    "pl": ["one", "few", "many", "other"], "ru": ["one", "few", "many", "other"],
    "uk": ["one", "few", "many", "other"],
    "id": ["other"], "ja": ["other"], "ko": ["other"], "zh-Hans": ["other"], "zh-Hant": ["other"],
}

TEXT_ARGUMENTS = ["name", "version"]
NUMBER_ARGUMENTS = ["count", "number", "code", "port"]

PRODUCT_NAME = "Vistrela"
# Keys that open with the device's name in every language.
NAME_FIRST_KEYS = ["show.targetBusy", "show.targetNoPermission", "show.targetNotPaired",
                   "pairing.invalidResponse", "pairing.errorCode", "pairing.busy", "pairing.declined"]
# Keys whose wording is fixed in every language.
FIXED_TEMPLATES = {"recent.titleNumbered": "{name} #{number}", "recent.titleWithMore": "{name} + {count}"}
# Platform names that reach other devices and must be spelt alike everywhere.
FIXED_TYPE_NAMES = ["Android", "iOS", "Mac", "Windows", "Linux"]
# Technical words kept as they are in every language, wherever the English text has them.
TECHNICAL_WORDS = ["IP", "UDP", "TCP", "Bonjour/mDNS", "Android", "iOS", "Mac", "macOS", "Windows", "App Store"]
TECHNICAL_WORD_EXCEPTIONS = {("ar", "App Store")}
# Examples written into the network texts, kept in every language.
FIXED_EXAMPLES = {
    "devices.addressHint": ["192.168.0.1"],
    "network.ipRange": ["192.168.0.1-99"],
    "network.multicastGroup": ["224.0.0.192"],
    "network.portPlaceholder": ["41287"],
    "network.ipRangeHint": ["X.X.X.0", "X.X.X.255"],
}
# Keys whose English text ends with the device's name; these languages open them with it instead.
NAME_LAST_KEYS = ["pairing.pairedWith", "pairing.failed", "pairing.waiting", "pairing.sent", "pairing.question",
                  "show.startFailed", "devices.deleteQuestion"]
NAME_OPENING_KEYS = {"ja": NAME_LAST_KEYS, "ko": NAME_LAST_KEYS, "tr": NAME_LAST_KEYS,
                     "de": ["devices.deleteQuestion"], "nl": ["devices.deleteQuestion"]}
# The colon after a heading or a device's name, where a language writes other than a bare ":".
LOCALE_COLONS = {"fr": " :", "zh-Hans": "\uFF1A", "zh-Hant": "\uFF1A"}
# The quotation marks with which each language quotes another text (French with a space inside).
LOCALE_QUOTES = {
    "ar": ("«", "»"), "cs": ("„", "“"), "de": ("„", "“"), "el": ("«", "»"), "es": ("«", "»"),
    "fi": ("”", "”"), "fr": ("« ", " »"), "id": ("“", "”"), "it": ("«", "»"), "ja": ("「", "」"),
    "ko": ("‘", "’"), "nl": ("“", "”"), "pl": ("„", "”"), "pt": ("“", "”"), "ro": ("„", "”"),
    "ru": ("«", "»"), "sv": ("”", "”"), "tr": ("“", "”"), "uk": ("«", "»"), "zh-Hans": ("“", "”"),
    "zh-Hant": ("「", "」"),
}
QUOTATION_MARKS = "\"'„“”«»‘’‚‹›「」『』"
# Texts that name a tab by the tab's own text. Arabic speaks of the recent items instead of the Recent tab.
TAB_MENTIONS = {"recent.openInShow": "home.showTab", "recent.clearUnpinnedText": "home.recentTab"}
TAB_MENTION_EXCEPTIONS = {("ar", "recent.clearUnpinnedText")}
# A key that a language words exactly as another of its keys: Greek loops and retries with one word.
SHARED_TEXTS = {("el", "slideshow.loop"): "common.retry"}
# Texts fixed word for word for one language: "OK" and "OS" in the letters of the locale's own script (they
# look like the Latin ones), keys that a language words apart although English words them alike, the German
# restart and the hint that quotes it, and the Greek question mark; and the Arabic one at the end of a text.
TELLING_TEXTS = {
    ("de", "devices.typeNames"): ["Android", "iOS", "Mac", "Windows", "Linux", "Unbekannt", "Dieses Gerät"],
    ("ru", "devices.typeNames"): ["Android", "iOS", "Mac", "Windows", "Linux", "Неизвестно", "Это устройство"],
    ("zh-Hans", "common.next"): "下一张",
    ("zh-Hans", "welcome.next"): "下一步",
    ("ru", "settings.themeSystem"): "Системная",
    ("ru", "settings.languageSystem"): "Системный",
    ("ru", "gallery.photos"): "Фото",
    ("ru", "gallery.sortByPhotos"): "По количеству фото",
    ("el", "common.ok"): "\u039F\u039A",
    ("ru", "common.ok"): "\u041E\u041A",
    ("uk", "common.ok"): "\u041E\u041A",
    ("ru", "log.os"): "\u041E\u0421",
    ("uk", "log.os"): "\u041E\u0421",
    ("es", "common.ok"): "Aceptar",
    ("de", "server.restart"): "Server neu starten",
    ("de", "server.errorHint"): "Andere Geräte können keine Verbindung herstellen. Wählen Sie „Server neu starten“, "
                                "um dies zu beheben.",
    ("el", "slideshow.endQuestion"): "Τερματισμός παρουσίασης;",
}
TELLING_ENDINGS = {("ar", "slideshow.endQuestion"): "\u061F"}
ELLIPSIS_KEYS = ["remote.reconnecting", "show.preparing"]
RESET_WARNING_KEY = "settings.resetWarning"
COUNTLESS_KEYS = ["common.secondsUnit"]
# Languages whose interface style writes the word for "and" where English section names have "&".
LOCALE_AND_WORDS = {"fr": "et", "it": "e", "nl": "en", "fi": "ja", "sv": "och", "id": "dan"}
# Chinese writes full-width parentheses; the pairing error's ending "#{code})" is the same in every language.
FULL_WIDTH_PARENTHESES_LOCALES = ["zh-Hans", "zh-Hant"]
FULL_WIDTH_PARENTHESES_EXCEPTIONS = ["pairing.errorCode"]
# German addresses the user as "Sie" throughout, never with the familiar "du".
INFORMAL_GERMAN = re.compile(r"\b(du|dich|dir|dein\w*|euch|euer\w*)\b", re.IGNORECASE)
# Polish writes the possessive of the address in lower case, as interface texts do, except where a
# sentence begins with it.
CAPITALISED_POLISH_POSSESSIVE = re.compile(r"(?<![.!?] )(?<!^)\bTw(ój|oj\w*|oi\w*|ego|emu)\b")
# In a right-to-left language an address, a range or an address pattern stands between the isolates LRI and
# PDI, so that it reads left to right: bare, "192.168.0.1-99" showed as "99-192.168.0.1" and the pattern
# "IP[:port]" turned the whole placeholder around.
RIGHT_TO_LEFT_LOCALES = ["ar"]
LEFT_TO_RIGHT_ISOLATE = "\u2066"
POP_DIRECTIONAL_ISOLATE = "\u2069"
ADDRESS_PATTERN = re.compile(r"IP\[:[^\]]*\]")
# The titles of the welcome pages break only between words: a hyphenated word keeps the non-breaking hyphen
# U+2011, and Japanese joins the letters of each word (at least of each katakana word) with WORD JOINER
# U+2060, since a line may otherwise break between any two of its letters.
WELCOME_TITLE_KEYS = ["welcome.presentTitle", "welcome.controlTitle", "welcome.privacyTitle",
                      "welcome.reuseTitle"]
HYPHEN_IN_WORD = re.compile(r"\w-\w")
UNJOINED_KATAKANA = re.compile(r"[\u30A0-\u30FF]{2,}")
# Italian pins with "fissare"; "preferiti" is another thing.
ITALIAN_PIN_KEYS = ["recent.pin", "recent.unpin", "recent.clearUnpinned", "recent.clearUnpinnedText",
                    "settings.maxUnpinnedAlbums", "welcome.reuseText"]

CPP_KEYWORDS = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
    "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
    "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default",
    "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float",
    "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not",
    "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register",
    "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static", "static_assert",
    "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef",
    "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while",
    "xor", "xor_eq",
}

IDENTIFIER = re.compile(r"^[a-z][A-Za-z0-9]*$")
# Members that a section's QML object has besides its texts: its notification and those of QObject that a
# key's accessor would hide.
QML_OBJECT_MEMBERS = {"changed", "children", "connect", "deleteLater", "destroyed", "disconnect", "event",
                      "objectName", "parent", "property", "sender", "thread", "tr"}


class CatalogError(Exception):
    """One rule breach, already worded as "key: rule"."""


class Template:
    """A text split into literal pieces and argument slots; "{{" and "}}" stand for literal braces."""

    def __init__(self, pieces):
        self.pieces = pieces  # list of ("text", str) or ("arg", name)

    @property
    def arguments(self):
        return [value for kind, value in self.pieces if kind == "arg"]

    @property
    def literal_text(self):
        return "".join(value for kind, value in self.pieces if kind == "text")


def parse_template(key, text):
    pieces = []
    literal = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "{" and text.startswith("{{", i):
            literal.append("{")
            i += 2
        elif c == "}" and text.startswith("}}", i):
            literal.append("}")
            i += 2
        elif c == "{":
            end = text.find("}", i)
            if end < 0:
                raise CatalogError(f"{key}: unclosed '{{' (write '{{{{' for a brace)")
            name = text[i + 1:end]
            if name not in TEXT_ARGUMENTS + NUMBER_ARGUMENTS:
                raise CatalogError(f"{key}: unknown argument '{{{name}}}'")
            if literal:
                pieces.append(("text", "".join(literal)))
                literal = []
            pieces.append(("arg", name))
            i = end + 1
        elif c == "}":
            raise CatalogError(f"{key}: stray '}}' (write '}}}}' for a brace)")
        else:
            literal.append(c)
            i += 1
    if literal:
        pieces.append(("text", "".join(literal)))
    return Template(pieces)


def check_characters(key, text):
    if text == "":
        raise CatalogError(f"{key}: empty text")
    for c in text:
        if 0xD800 <= ord(c) <= 0xDFFF:
            raise CatalogError(f"{key}: lone surrogate U+{ord(c):04X}")
        if (ord(c) < 0x20 and c != "\n") or 0x7F <= ord(c) < 0xA0:
            raise CatalogError(f"{key}: control character U+{ord(c):04X} (only line feeds are allowed)")


def reject_duplicates(pairs):
    result = OrderedDict()
    for name, value in pairs:
        if name in result:
            raise ValueError(f"duplicate name '{name}'")
        result[name] = value
    return result


def read_catalog(path):
    """The file as an ordered map "group.leaf" -> str | dict | list."""
    with open(path, "rb") as f:
        raw = f.read()
    if raw.startswith(b"\xef\xbb\xbf"):
        raise CatalogError("file starts with a byte order mark")
    try:
        tree = json.loads(raw.decode("utf-8"), object_pairs_hook=reject_duplicates)
    except UnicodeDecodeError as error:
        raise CatalogError(f"not UTF-8 ({error})")
    except ValueError as error:
        raise CatalogError(f"not valid JSON ({error})")
    if not isinstance(tree, dict):
        raise CatalogError("the file must hold one object of groups")
    flat = OrderedDict()
    for group, leaves in tree.items():
        if not IDENTIFIER.match(group):
            raise CatalogError(f"{group}: group names are lowerCamelCase words")
        if not isinstance(leaves, dict):
            raise CatalogError(f"{group}: a group must be an object of keys")
        for leaf, value in leaves.items():
            key = f"{group}.{leaf}"
            if not IDENTIFIER.match(leaf):
                raise CatalogError(f"{key}: key names are lowerCamelCase words")
            flat[key] = value
    return flat


class Key:
    def __init__(self, name, kind, arguments, value):
        self.name = name
        self.group, self.leaf = name.split(".")
        self.kind = kind  # "plain", "template", "counted" or "list"
        self.arguments = arguments  # argument names in the order of the English text
        self.value = value


def value_kind(value):
    if isinstance(value, str):
        return "text"
    if isinstance(value, dict):
        return "counted"
    if isinstance(value, list):
        return "list"
    return None


def check_counted(key, forms, wanted_forms, tag):
    """The parsed forms of a counted key, in FORM_NAMES order."""
    if not isinstance(forms, dict):
        raise CatalogError(f"{key}: counted text must be an object of forms")
    unknown = [form for form in forms if form not in FORM_NAMES]
    if unknown:
        raise CatalogError(f"{key}: unknown form '{unknown[0]}'")
    missing = [form for form in wanted_forms if form not in forms]
    if missing:
        raise CatalogError(f"{key}: counted text lacks the form '{missing[0]}' (needs {', '.join(wanted_forms)})")
    extra = [form for form in forms if form not in wanted_forms]
    if extra:
        raise CatalogError(f"{key}: counted text has the form '{extra[0]}', which this locale does not use "
                           f"(uses {', '.join(wanted_forms)})")
    parsed = OrderedDict()
    for form in FORM_NAMES:
        if form not in forms:
            continue
        text = forms[form]
        if not isinstance(text, str):
            raise CatalogError(f"{key}.{form}: a form must be a text")
        check_characters(f"{key}.{form}", text)
        template = parse_template(f"{key}.{form}", text)
        arguments = template.arguments
        if any(argument != "count" for argument in arguments):
            other = next(argument for argument in arguments if argument != "count")
            raise CatalogError(f"{key}.{form}: unknown argument '{{{other}}}' (a counted text takes only {{count}})")
        if len(arguments) > 1:
            raise CatalogError(f"{key}.{form}: argument '{{count}}' used more than once")
        if key in COUNTLESS_KEYS and arguments:
            raise CatalogError(f"{key}.{form}: this text shows no number; leave '{{count}}' out")
        if tag == "ar" and form == "two" and arguments:
            raise CatalogError(f"{key}.two: the dual form carries no number")
        if tag == "ar" and form == "zero":
            wants_count = key == "slideshow.intervalSeconds"
            if wants_count and not arguments:
                raise CatalogError(f"{key}.zero: the zero form shows the number here")
            if not wants_count and arguments:
                raise CatalogError(f"{key}.zero: the zero form carries no number")
        parsed[form] = template
    return parsed


def build_schema(english):
    """The keys of en.json with their kinds and arguments; raises on the first breach."""
    keys = []
    for name, value in english.items():
        kind = value_kind(value)
        if kind == "text":
            check_characters(name, value)
            template = parse_template(name, value)
            arguments = template.arguments
            duplicates = sorted({argument for argument in arguments if arguments.count(argument) > 1})
            if duplicates:
                raise CatalogError(f"{name}: argument '{{{duplicates[0]}}}' used more than once")
            keys.append(Key(name, "template" if arguments else "plain", arguments, template))
        elif kind == "counted":
            forms = check_counted(name, value, LOCALE_FORMS["en"], "en")
            keys.append(Key(name, "counted", ["count"], forms))
        elif kind == "list":
            if not value or not all(isinstance(entry, str) for entry in value):
                raise CatalogError(f"{name}: a list must hold texts")
            for index, entry in enumerate(value):
                check_characters(f"{name}[{index}]", entry)
            keys.append(Key(name, "list", [], value))
        else:
            raise CatalogError(f"{name}: a key holds a text, an object of counted forms or a list of texts")
        accessors = [accessor_name(k.leaf) for k in keys if k.group == keys[-1].group]
        if accessors.count(accessor_name(keys[-1].leaf)) > 1:
            raise CatalogError(f"{name}: its accessor name is taken by another key of the group")
        if keys[-1].leaf in QML_OBJECT_MEMBERS:
            raise CatalogError(f"{name}: its accessor name is taken by a member of the group's QML object")
    return keys


def check_translation(tag, catalog, schema):
    """Every breach of one translated catalog, as "key: rule" texts; the parsed entries by key name."""
    errors = []
    entries = {}
    by_name = {key.name: key for key in schema}
    for name in catalog:
        if name not in by_name:
            errors.append(f"{name}: not a key of en.json")
    for key in schema:
        if key.name not in catalog:
            errors.append(f"{key.name}: missing")
            continue
        value = catalog[key.name]
        try:
            entries[key.name] = check_entry(tag, key, value)
        except CatalogError as error:
            errors.append(str(error))
            continue
        if key.kind == "template":
            for argument in sorted(quoted_arguments(entries[key.name]) - quoted_arguments(key.value)):
                errors.append(f"{key.name}: inserts '{{{argument}}}' bare, without quotation marks around it")
    english = {key.name: key.value.literal_text for key in schema if key.kind in ("plain", "template")}
    errors.extend(check_family_rules(tag, catalog, entries, english))
    return errors, entries


def check_entry(tag, key, value):
    kind = value_kind(value)
    if key.kind in ("plain", "template"):
        if kind != "text":
            raise CatalogError(f"{key.name}: must be a text, as in en.json")
        check_characters(key.name, value)
        template = parse_template(key.name, value)
        arguments = template.arguments
        for argument in arguments:
            if argument not in key.arguments:
                raise CatalogError(f"{key.name}: unknown argument '{{{argument}}}'")
            if arguments.count(argument) > 1:
                raise CatalogError(f"{key.name}: argument '{{{argument}}}' used more than once")
        for argument in key.arguments:
            if argument not in arguments:
                raise CatalogError(f"{key.name}: argument '{{{argument}}}' missing")
        return template
    if key.kind == "counted":
        if kind != "counted":
            raise CatalogError(f"{key.name}: must be an object of counted forms, as in en.json")
        return check_counted(key.name, value, LOCALE_FORMS[tag], tag)
    if kind != "list" or not all(isinstance(entry, str) for entry in value):
        raise CatalogError(f"{key.name}: must be a list of texts, as in en.json")
    if len(value) != len(key.value):
        raise CatalogError(f"{key.name}: must hold {len(key.value)} entries")
    for index, entry in enumerate(value):
        check_characters(f"{key.name}[{index}]", entry)
    return value


def quoted_arguments(template):
    """The arguments that stand between two quotation marks (a space inside them aside)."""
    pieces = template.pieces
    quoted = set()
    for index, (kind, value) in enumerate(pieces):
        if kind != "arg":
            continue
        before = pieces[index - 1][1].rstrip(" \u00A0")[-1:] if index > 0 and pieces[index - 1][0] == "text" else ""
        after = (pieces[index + 1][1].lstrip(" \u00A0")[:1]
                 if index + 1 < len(pieces) and pieces[index + 1][0] == "text" else "")
        if before and after and before in QUOTATION_MARKS and after in QUOTATION_MARKS:
            quoted.add(value)
    return quoted


def code_points(text):
    return " ".join(f"U+{ord(c):04X}" for c in text)


def check_family_rules(tag, catalog, entries, english):
    """The rules a translation keeps beyond its keys and arguments; `english` maps keys to English texts."""
    errors = []

    def text(name):
        value = catalog.get(name)
        return value if name in entries and isinstance(value, str) else None

    if text("app.name") is not None and text("app.name") != PRODUCT_NAME:
        errors.append(f"app.name: must be \"{PRODUCT_NAME}\"")
    if text("app.languageName") is not None and text("app.languageName") != NATIVE_NAMES[tag]:
        errors.append(f"app.languageName: must be \"{NATIVE_NAMES[tag]}\"")

    for name, english_text in english.items():
        translated = text(name)
        if translated is None:
            continue
        if name != "app.name" and translated.count(PRODUCT_NAME) != english_text.count(PRODUCT_NAME):
            errors.append(f"{name}: must name \"{PRODUCT_NAME}\" {english_text.count(PRODUCT_NAME)} time(s), "
                          f"in Latin letters")
        for word in TECHNICAL_WORDS:
            if word in english_text and word not in translated and (tag, word) not in TECHNICAL_WORD_EXCEPTIONS:
                errors.append(f"{name}: keeps the word \"{word}\" as in English")

    for name, examples in FIXED_EXAMPLES.items():
        translated = text(name)
        for example in examples if translated is not None else []:
            if example not in translated:
                errors.append(f"{name}: keeps the example \"{example}\"")
            elif (tag in RIGHT_TO_LEFT_LOCALES
                  and LEFT_TO_RIGHT_ISOLATE + example + POP_DIRECTIONAL_ISOLATE not in translated):
                errors.append(f"{name}: sets the example \"{example}\" apart between LRI and PDI (U+2066 U+2069)")
    if text("network.portPlaceholder") is not None and not text("network.portPlaceholder").startswith("#"):
        errors.append("network.portPlaceholder: begins with \"#\" as in English")

    colon = LOCALE_COLONS.get(tag, ":")
    for name in NAME_FIRST_KEYS:
        if text(name) is None:
            continue
        if not text(name).startswith("{name}"):
            errors.append(f"{name}: begins with the device's name")
        elif not text(name)[len("{name}"):].startswith(colon):
            errors.append(f"{name}: the device's name is followed by the colon of this language (\"{colon}\")")
    for name in NAME_OPENING_KEYS.get(tag, []):
        if text(name) is not None and not text(name).startswith("{name}"):
            errors.append(f"{name}: begins with the device's name in this language")
    if text("pairing.errorCode") is not None and not text("pairing.errorCode").endswith("#{code})"):
        errors.append("pairing.errorCode: ends with \"#{code})\"")
    for name, fixed in FIXED_TEMPLATES.items():
        if text(name) is not None and text(name) != fixed:
            errors.append(f"{name}: must be \"{fixed}\"")
    if text("show.moreLink") is not None and text("show.moreCount") is not None:
        if text("show.moreLink") != text("show.moreCount") + " ≫":
            errors.append("show.moreLink: must be the text of show.moreCount followed by \" ≫\"")
    if text("server.errorHint") is not None and text("server.restart") is not None:
        opening, closing = LOCALE_QUOTES[tag]
        if text("server.restart") not in text("server.errorHint"):
            errors.append("server.errorHint: must quote the text of server.restart word for word")
        elif opening + text("server.restart") + closing not in text("server.errorHint"):
            errors.append(f"server.errorHint: quotes server.restart in the quotation marks of this language "
                          f"({opening}…{closing})")
    for name, tab in TAB_MENTIONS.items():
        if (tag, name) in TAB_MENTION_EXCEPTIONS or text(name) is None or text(tab) is None:
            continue
        if text(tab) not in text(name):
            errors.append(f"{name}: names the tab by the text of {tab}")
    for (locale, name), other in SHARED_TEXTS.items():
        if locale == tag and text(name) is not None and text(other) is not None and text(name) != text(other):
            errors.append(f"{name}: must be the text of {other}")
    for (locale, name), fixed in TELLING_TEXTS.items():
        if locale != tag or name not in entries or catalog[name] == fixed:
            continue
        if isinstance(fixed, list):
            errors.append(f"{name}: must be " + ", ".join(f"\"{entry}\"" for entry in fixed))
        else:
            errors.append(f"{name}: must be \"{fixed}\" ({code_points(fixed)})")
    for (locale, name), ending in TELLING_ENDINGS.items():
        if locale == tag and text(name) is not None and not text(name).endswith(ending):
            errors.append(f"{name}: ends with \"{ending}\" ({code_points(ending)})")
    for name in ELLIPSIS_KEYS:
        if text(name) is not None and (not text(name).endswith("…") or text(name).endswith("...")):
            errors.append(f"{name}: ends with the single character \"…\"")

    for name in english:
        translated = text(name)
        if translated is None:
            continue
        if tag in LOCALE_AND_WORDS and "&" in translated:
            errors.append(f"{name}: writes \"{LOCALE_AND_WORDS[tag]}\" rather than \"&\"")
        if (tag in FULL_WIDTH_PARENTHESES_LOCALES and name not in FULL_WIDTH_PARENTHESES_EXCEPTIONS
                and ("(" in translated or ")" in translated)):
            errors.append(f"{name}: writes the full-width parentheses \"（\" and \"）\"")
        if tag == "de" and INFORMAL_GERMAN.search(translated):
            errors.append(f"{name}: addresses the user as \"Sie\", not with "
                          f"\"{INFORMAL_GERMAN.search(translated)[0]}\"")
        if tag == "pl" and CAPITALISED_POLISH_POSSESSIVE.search(translated):
            errors.append(f"{name}: writes \"{CAPITALISED_POLISH_POSSESSIVE.search(translated)[0]}\" in lower case "
                          f"within a sentence")
        if tag == "it" and name in ITALIAN_PIN_KEYS and "preferit" in translated:
            errors.append(f"{name}: speaks of pinning with \"fissare\", not of favourites")
        if name in WELCOME_TITLE_KEYS and HYPHEN_IN_WORD.search(translated):
            errors.append(f"{name}: joins the parts of a word with the non-breaking hyphen U+2011")
        if tag == "ja" and name in WELCOME_TITLE_KEYS and UNJOINED_KATAKANA.search(translated):
            errors.append(f"{name}: joins the letters of \"{UNJOINED_KATAKANA.search(translated)[0]}\" with "
                          f"WORD JOINER U+2060")
        if tag in RIGHT_TO_LEFT_LOCALES:
            for pattern in ADDRESS_PATTERN.findall(translated):
                if LEFT_TO_RIGHT_ISOLATE + pattern + POP_DIRECTIONAL_ISOLATE not in translated:
                    errors.append(f"{name}: sets \"{pattern}\" apart between LRI and PDI (U+2066 U+2069)")

    reset = text(RESET_WARNING_KEY)
    if reset is not None:
        lines = reset.split("\n")
        if (len(lines) != 6 or not lines[0] or not all(line.startswith("- ") for line in lines[1:4])
                or lines[4] != "" or not lines[5]):
            errors.append(f"{RESET_WARNING_KEY}: keeps the layout of en.json (a heading, three lines "
                          f"beginning with \"- \", an empty line and a closing sentence)")
        elif not lines[0].endswith(colon):
            errors.append(f"{RESET_WARNING_KEY}: the heading ends with the colon of this language (\"{colon}\")")

    names = catalog.get("devices.typeNames")
    if "devices.typeNames" in entries:
        for index, fixed in enumerate(FIXED_TYPE_NAMES):
            if names[index] != fixed:
                errors.append(f"devices.typeNames: entry {index} must be \"{fixed}\"")
        if text("devices.thisDevice") is not None and names[6] != text("devices.thisDevice"):
            errors.append("devices.typeNames: entry 6 must be the text of devices.thisDevice")
    return errors


def check_all(catalog_dir):
    """The schema, the parsed tables by tag, and every breach found."""
    errors = []
    english_path = os.path.join(catalog_dir, "en.json")
    try:
        english = read_catalog(english_path)
        schema = build_schema(english)
    except (OSError, CatalogError) as error:
        return None, None, [f"en.json: {error}"]
    tables = {"en": {key.name: key.value for key in schema}}
    for file_name in sorted(os.listdir(catalog_dir)):
        if not file_name.endswith(".json") or file_name == "en.json":
            continue
        tag = file_name[:-len(".json")]
        if tag not in LOCALE_TAGS:
            errors.append(f"{file_name}: not the tag of a supported language")
            continue
        try:
            catalog = read_catalog(os.path.join(catalog_dir, file_name))
        except CatalogError as error:
            errors.append(f"{file_name}: {error}")
            continue
        locale_errors, entries = check_translation(tag, catalog, schema)
        errors.extend(f"{file_name}: {error}" for error in locale_errors)
        tables[tag] = entries
    return schema, tables, errors


# --- C++ output -------------------------------------------------------------------------------------------

def cpp_string(text):
    out = []
    for c in text:
        code = ord(c)
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "\n":
            out.append("\\n")
        elif code < 0x80:
            out.append(c)
        elif code <= 0xFFFF:
            out.append(f"\\u{code:04X}")
        else:
            out.append(f"\\U{code:08X}")
    return 'u"' + "".join(out) + '"sv'


def accessor_name(leaf):
    return leaf + "_" if leaf in CPP_KEYWORDS else leaf


def section_class(group):
    return group[0].upper() + group[1:] + "Texts"


def kind_ids(schema):
    counters = {"plain": 0, "template": 0, "counted": 0, "list": 0}
    ids = {}
    for key in schema:
        ids[key.name] = counters[key.kind]
        counters[key.kind] += 1
    return ids, counters


def parameter_list(key):
    """The parameters of the key's accessor, one per argument: a counted text takes its count."""
    return ", ".join(f"const QString& {argument}" if argument in TEXT_ARGUMENTS else f"qint64 {argument}"
                     for argument in key.arguments)


def text_type(key):
    return "QStringList" if key.kind == "list" else "QString"


def accessor(key, index):
    name = accessor_name(key.leaf)
    if key.kind == "plain":
        return f"    QString {name}() const {{ return content_->plainText({index}); }}"
    if key.kind == "list":
        return f"    QStringList {name}() const {{ return content_->listTexts({index}); }}"
    if key.kind == "counted":
        return f"    QString {name}({parameter_list(key)}) const {{ return content_->countedText({index}, count); }}"
    values = [argument if argument in TEXT_ARGUMENTS else f"QString::number({argument})"
              for argument in key.arguments]
    return (f"    QString {name}({parameter_list(key)}) const {{\n"
            f"        return content_->formattedText({index}, {{{', '.join(values)}}});\n"
            f"    }}")


def describe(key):
    if key.kind == "counted":
        return " / ".join(f"{form}: {template_source(t)}" for form, t in key.value.items())
    if key.kind == "list":
        return ", ".join(key.value)
    return template_source(key.value)


def template_source(template):
    return "".join("{" + value + "}" if kind == "arg" else value for kind, value in template.pieces)


def comment_text(text):
    return text.replace("\n", "\\n").replace("*/", "* /")


def sections(schema):
    """The keys of each group, in the order of en.json."""
    groups = OrderedDict()
    for key in schema:
        groups.setdefault(key.group, []).append(key)
    return groups


def write_sections_header(schema, path):
    ids, counters = kind_ids(schema)
    groups = sections(schema)
    lines = [
        "// Generated from assets/i18n/en.json by i18n/generator/generate_catalog.py; edit the catalog instead.",
        "#pragma once",
        "",
        '#include "i18n/TextCatalogContent.h"',
        "",
        "#include <QString>",
        "#include <QStringList>",
        "#include <memory>",
        "#include <utility>",
        "",
        f"inline constexpr int textKeyCount = {len(schema)};",
        f"inline constexpr int plainTextCount = {counters['plain']};",
        f"inline constexpr int templateTextCount = {counters['template']};",
        f"inline constexpr int countedTextCount = {counters['counted']};",
        f"inline constexpr int listTextCount = {counters['list']};",
        "",
        "// One view per group of keys; a view shares its catalog's content, so it stays valid on its own.",
        "// A key named like a C++ keyword has a trailing underscore (common.delete is delete_()).",
    ]
    for group, keys in groups.items():
        cls = section_class(group)
        lines += [
            "",
            f"class {cls} {{",
            "public:",
            f"    explicit {cls}(std::shared_ptr<const TextCatalogContent> content) : content_(std::move(content)) {{}}",
            "",
        ]
        for key in keys:
            lines.append(f"    // {key.name}: {comment_text(describe(key))}")
            lines.append(accessor(key, ids[key.name]))
        lines += [
            "",
            "private:",
            "    std::shared_ptr<const TextCatalogContent> content_;",
            "};",
        ]
    lines += [
        "",
        "// The section accessors of a catalog.",
        "class TextSections {",
        "public:",
    ]
    for group in groups:
        lines.append(f"    {section_class(group)} {group}() const {{ return {section_class(group)}(content_); }}")
    lines += [
        "",
        "protected:",
        "    explicit TextSections(std::shared_ptr<const TextCatalogContent> content) : content_(std::move(content)) {}",
        "",
        "    std::shared_ptr<const TextCatalogContent> content_;",
        "};",
        "",
    ]
    write_if_changed(path, "\n".join(lines))


# --- QML objects ------------------------------------------------------------------------------------------

def qml_section_class(group):
    return "Qml" + section_class(group)


def write_qml_sections_header(schema, path):
    lines = [
        "// Generated from assets/i18n/en.json by i18n/generator/generate_catalog.py; edit the catalog instead.",
        "#pragma once",
        "",
        "#include <QObject>",
        "#include <QString>",
        "#include <QStringList>",
        "#include <QtQml/qqmlregistration.h>",
        "",
        "// The texts of each group of keys for the views, as a QML singleton named like the group's class in",
        "// TextSections.h (CommonTexts.close): it reads them in the language in force and tells `changed` when that",
        "// language's catalog changes. A text without arguments is a property, one with arguments or a count a",
        "// function of them. A key named like a C++ keyword has a trailing underscore (CommonTexts.delete_).",
    ]
    for group, keys in sections(schema).items():
        cls = qml_section_class(group)
        lines += [
            "",
            f"class {cls} : public QObject {{",
            "    Q_OBJECT",
            f"    QML_NAMED_ELEMENT({section_class(group)})",
            "    QML_SINGLETON",
        ]
        for key in keys:
            if not key.arguments:
                name = accessor_name(key.leaf)
                lines.append(f"    Q_PROPERTY({text_type(key)} {name} READ {name} NOTIFY changed)")
        lines += [
            "",
            "public:",
            f"    explicit {cls}(QObject* parent = nullptr);",
            "",
        ]
        for key in keys:
            invokable = "Q_INVOKABLE " if key.arguments else ""
            lines.append(f"    // {key.name}: {comment_text(describe(key))}")
            lines.append(f"    {invokable}{text_type(key)} {accessor_name(key.leaf)}({parameter_list(key)}) const;")
        lines += [
            "",
            "signals:",
            "    void changed();",
            "};",
        ]
    lines.append("")
    write_if_changed(path, "\n".join(lines))


def write_qml_sections_source(schema, path):
    lines = [
        "// Generated from assets/i18n/en.json by i18n/generator/generate_catalog.py; edit the catalog instead.",
        '#include "ui/QmlTextSections.h"',
        "",
        '#include "i18n/CurrentTexts.h"',
        '#include "i18n/LocaleSettings.h"',
    ]
    for group, keys in sections(schema).items():
        cls = qml_section_class(group)
        lines += [
            "",
            f"{cls}::{cls}(QObject* parent)",
            "    : QObject(parent) {",
            f"    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &{cls}::changed);",
            "}",
        ]
        for key in keys:
            name = accessor_name(key.leaf)
            lines += [
                "",
                f"{text_type(key)} {cls}::{name}({parameter_list(key)}) const {{",
                f"    return currentTexts().{group}().{name}({', '.join(key.arguments)});",
                "}",
            ]
    lines.append("")
    write_if_changed(path, "\n".join(lines))


def template_segments(template, arguments):
    segments = []
    for kind, value in template.pieces:
        if kind == "text":
            segments.append(f"{{{cpp_string(value)}, -1}}")
        else:
            holds_name = "true" if value == "name" else "false"
            segments.append(f"{{{{}}, {arguments.index(value)}, {holds_name}}}")
    return segments


def write_tables_source(schema, tables, path):
    lines = [
        "// Generated from assets/i18n/*.json by i18n/generator/generate_catalog.py; edit the catalogs instead.",
        '#include "i18n/CatalogTable.h"',
        "",
        "#include <string_view>",
        "",
        "using namespace std::string_view_literals;",
        "",
        "namespace {",
    ]
    table_names = {}
    for tag, enumerator, _ in LOCALES:
        entries = tables.get(tag)
        prefix = enumerator.lower()
        if not entries:
            table_names[enumerator] = None
            continue
        table_names[enumerator] = f"{prefix}Table"
        plain, templates, counted, lists = [], [], [], []
        lines.append("")
        lines.append(f"// {tag}")
        for key in schema:
            value = entries.get(key.name)
            if key.kind == "plain":
                plain.append(cpp_string(value.literal_text) if value is not None else "{}")
            elif key.kind == "template":
                if value is None:
                    templates.append("{}")
                    continue
                array = f"{prefix}_{key.group}_{key.leaf}"
                lines.append(f"constexpr TextSegment {array}[] = {{{', '.join(template_segments(value, key.arguments))}}};")
                templates.append(f"{{{array}}}")
            elif key.kind == "counted":
                if value is None:
                    counted.append("{}")
                    continue
                forms = []
                for form in FORM_NAMES:
                    if form not in value:
                        forms.append("{}")
                        continue
                    array = f"{prefix}_{key.group}_{key.leaf}_{form}"
                    lines.append(f"constexpr TextSegment {array}[] = "
                                 f"{{{', '.join(template_segments(value[form], ['count']))}}};")
                    forms.append(f"std::span<const TextSegment>({array})")
                counted.append(f"{{{{{{{', '.join(forms)}}}}}}}")
            else:
                if value is None:
                    lists.append("{}")
                    continue
                array = f"{prefix}_{key.group}_{key.leaf}"
                lines.append(f"constexpr std::u16string_view {array}[] = {{{', '.join(cpp_string(v) for v in value)}}};")
                lists.append(f"{{{array}}}")
        for name, kind, items in (("plain", "std::u16string_view", plain), ("templates", "TextTemplate", templates),
                                  ("counted", "CountedTemplate", counted), ("lists", "TextList", lists)):
            lines.append(f"constexpr {kind} {prefix}_{name}[] = {{")
            lines += [f"    {item}," for item in items]
            lines.append("};")
        lines.append(f"constexpr LocaleTable {prefix}Table{{{prefix}_plain, {prefix}_templates, "
                     f"{prefix}_counted, {prefix}_lists}};")
    lines += [
        "",
        "// A locale without a catalog file shows the English text of every key.",
        "constexpr LocaleTable emptyTable{};",
        "",
        "} // namespace",
        "",
        "const LocaleTable& localeTable(AppLocale locale) {",
        "    switch (locale) {",
    ]
    for _, enumerator, _ in LOCALES:
        name = table_names[enumerator] or "emptyTable"
        lines.append(f"    case AppLocale::{enumerator}:")
        lines.append(f"        return {name};")
    lines += [
        "    }",
        "    return emptyTable;",
        "}",
        "",
        "bool hasCatalogFile(AppLocale locale) { return &localeTable(locale) != &emptyTable; }",
        "",
    ]
    write_if_changed(path, "\n".join(lines))


def write_if_changed(path, content):
    """Leaves an unchanged file alone, so that a catalog edit recompiles only what it changes."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--catalogs", required=True, help="folder holding en.json and the translated catalogs")
    parser.add_argument("--output", help="folder for the generated sources; without it the catalogs are only checked")
    parser.add_argument("--qml-output", help="folder for the QML objects of the sections, QmlTextSections.h and .cpp; "
                                             "included as ui/QmlTextSections.h")
    options = parser.parse_args(argv)
    schema, tables, errors = check_all(options.catalogs)
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        print(f"{len(errors)} problem(s) in the text catalogs", file=sys.stderr)
        return 1
    if options.qml_output:
        os.makedirs(options.qml_output, exist_ok=True)
        write_qml_sections_header(schema, os.path.join(options.qml_output, "QmlTextSections.h"))
        write_qml_sections_source(schema, os.path.join(options.qml_output, "QmlTextSections.cpp"))
    if options.output:
        os.makedirs(options.output, exist_ok=True)
        write_sections_header(schema, os.path.join(options.output, "TextSections.h"))
        write_tables_source(schema, tables, os.path.join(options.output, "CatalogTables.cpp"))
        # The stamp tells the build that the catalogs were checked, even when no output had to change.
        with open(os.path.join(options.output, "catalog.stamp"), "w", encoding="utf-8") as f:
            f.write("checked\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
