#!/usr/bin/env python3
"""The catalog checker accepts a catalog that keeps every rule and names each breach as "file: key: rule".

Usage: catalog_validator_test.py <generate_catalog.py> <folder holding en.json>
"""

import copy
import importlib.util
import json
import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = sys.argv[1] if len(sys.argv) > 1 else ""
CATALOGS = sys.argv[2] if len(sys.argv) > 2 else ""


def load_generator():
    location = importlib.util.spec_from_file_location("generate_catalog", GENERATOR)
    module = importlib.util.module_from_spec(location)
    location.loader.exec_module(module)
    return module


gen = load_generator() if GENERATOR else None


def english():
    with open(os.path.join(CATALOGS, "en.json"), encoding="utf-8") as f:
        return json.load(f)


def conforming(tag):
    """A catalog of `tag` that keeps every rule, made from the English texts."""
    catalog = english()
    catalog["app"]["languageName"] = gen.NATIVE_NAMES[tag]
    colon = gen.LOCALE_COLONS.get(tag, ":")
    for group_name, group in catalog.items():
        for leaf, value in group.items():
            key = f"{group_name}.{leaf}"
            if isinstance(value, dict):
                other = value["other"]
                forms = {form: other for form in gen.LOCALE_FORMS[tag]}
                if tag == "ar":
                    forms["two"] = "two"
                    forms["zero"] = other if leaf == "intervalSeconds" else "none"
                group[leaf] = forms
            elif key in gen.NAME_FIRST_KEYS:
                group[leaf] = value.replace("{name}:", "{name}" + colon, 1)
            elif key in gen.NAME_OPENING_KEYS.get(tag, []):
                group[leaf] = "{name} " + value.replace("{name}", "").strip()
    for group_name, group in catalog.items():
        for leaf, value in group.items():
            key = f"{group_name}.{leaf}"
            if not isinstance(value, str):
                continue
            if tag in gen.LOCALE_AND_WORDS:
                value = value.replace("&", gen.LOCALE_AND_WORDS[tag])
            if tag in gen.FULL_WIDTH_PARENTHESES_LOCALES and key not in gen.FULL_WIDTH_PARENTHESES_EXCEPTIONS:
                value = value.replace("(", "（").replace(")", "）")
            if tag in gen.RIGHT_TO_LEFT_LOCALES:
                isolated = gen.FIXED_EXAMPLES.get(key, []) + gen.ADDRESS_PATTERN.findall(value)
                for part in isolated:
                    value = value.replace(part, gen.LEFT_TO_RIGHT_ISOLATE + part + gen.POP_DIRECTIONAL_ISOLATE)
            group[leaf] = value
    warning = catalog["settings"]["resetWarning"]
    catalog["settings"]["resetWarning"] = warning.replace("Warning:", "Warning" + colon, 1)
    opening, closing = gen.LOCALE_QUOTES[tag]
    catalog["server"]["errorHint"] = f"Other devices cannot connect. Select {opening}Restart Server{closing}."
    for (locale, name), other in gen.SHARED_TEXTS.items():
        if locale == tag:
            set_key(catalog, name, get_key(catalog, other))
    for (locale, name), fixed in gen.TELLING_TEXTS.items():
        if locale == tag:
            set_key(catalog, name, copy.deepcopy(fixed))
    for (locale, name), ending in gen.TELLING_ENDINGS.items():
        if locale == tag:
            set_key(catalog, name, get_key(catalog, name).rstrip("?") + ending)
    catalog["devices"]["thisDevice"] = catalog["devices"]["typeNames"][6]
    return catalog


def shipped(tag):
    """A copy of the catalog of `tag` that the program ships."""
    with open(os.path.join(CATALOGS, f"{tag}.json"), encoding="utf-8") as f:
        return json.load(f)


def get_key(catalog, name):
    group, leaf = name.split(".")
    return catalog[group][leaf]


def set_key(catalog, name, value):
    group, leaf = name.split(".")
    catalog.setdefault(group, {})[leaf] = value


def problems(files):
    """The checker's messages for a folder holding en.json and the given catalogs."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(CATALOGS, "en.json"), "rb") as source:
            english_bytes = source.read()
        files = dict(files)
        files.setdefault("en.json", english_bytes)
        for name, content in files.items():
            data = content if isinstance(content, bytes) else json.dumps(content, ensure_ascii=False).encode("utf-8")
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        _, _, errors = gen.check_all(folder)
        return errors


def broken(tag, change, base=conforming):
    catalog = base(tag)
    change(catalog)
    return problems({f"{tag}.json": catalog})


def set_text(group, leaf, value):
    def change(catalog):
        catalog.setdefault(group, {})[leaf] = value
    return change


class ConformingCatalogs(unittest.TestCase):
    def test_the_shipped_catalogs_pass(self):
        _, _, errors = gen.check_all(CATALOGS)
        self.assertEqual(errors, [])

    def test_a_catalog_that_keeps_every_rule_passes_in_every_locale(self):
        for tag in gen.LOCALE_TAGS[1:]:
            with self.subTest(tag=tag):
                self.assertEqual(problems({f"{tag}.json": conforming(tag)}), [])

    def test_arabic_may_name_the_app_store_in_its_own_words(self):
        self.assertEqual(broken("ar", set_text("about", "availability", "متجر for your Mac and iOS devices!")), [])

    def test_literal_braces_are_written_doubled(self):
        self.assertEqual(broken("de", set_text("common", "add", "{{Add}}")), [])


# (locale, change, the message expected among the checker's output)
BREACHES = [
    ("de", lambda c: c["devices"].pop("nearby"), "de.json: devices.nearby: missing"),
    ("de", lambda c: c["preview"].pop("close"), "de.json: preview.close: missing"),
    ("de", set_text("devices", "nearbyy", "x"), "de.json: devices.nearbyy: not a key of en.json"),
    ("de", set_text("extra", "key", "x"), "de.json: extra.key: not a key of en.json"),
    ("de", set_text("show", "deviceOffline", "ist offline"), "de.json: show.deviceOffline: argument '{name}' missing"),
    ("de", set_text("show", "deviceOffline", "{name} {name} ist offline"),
     "de.json: show.deviceOffline: argument '{name}' used more than once"),
    ("de", set_text("pairing", "failed", "{name} {count}"), "de.json: pairing.failed: unknown argument '{count}'"),
    ("de", set_text("pairing", "failed", "{nom}"), "de.json: pairing.failed: unknown argument '{nom}'"),
    ("de", set_text("common", "add", "Hinzu{name}"), "de.json: common.add: unknown argument '{name}'"),
    ("de", set_text("common", "add", "a } b"), "de.json: common.add: stray '}'"),
    ("de", set_text("common", "add", "a { b"), "de.json: common.add: unclosed '{'"),
    ("de", set_text("common", "add", "a {b} c}"), "de.json: common.add: unknown argument '{b}'"),
    ("de", set_text("common", "add", ""), "de.json: common.add: empty text"),
    ("de", set_text("common", "add", "a\tb"), "de.json: common.add: control character U+0009"),
    ("de", set_text("common", "add", {"one": "a", "other": "b"}), "de.json: common.add: must be a text"),
    ("de", set_text("devices", "typeNames", "Android"), "de.json: devices.typeNames: must be a list of texts"),
    ("de", set_text("gallery", "photoCount", "{count} Fotos"),
     "de.json: gallery.photoCount: must be an object of counted forms"),
    ("ru", lambda c: c["slideshow"]["intervalSeconds"].pop("many"),
     "ru.json: slideshow.intervalSeconds: counted text lacks the form 'many'"),
    ("de", lambda c: c["gallery"]["photoCount"].update(few="{count} Fotos"),
     "de.json: gallery.photoCount: counted text has the form 'few'"),
    ("ja", lambda c: c["gallery"]["photoCount"].update(one="{count} 枚"),
     "ja.json: gallery.photoCount: counted text has the form 'one'"),
    ("de", lambda c: c["gallery"]["photoCount"].update(other="{count} Fotos {count}"),
     "de.json: gallery.photoCount.other: argument '{count}' used more than once"),
    ("de", lambda c: c["gallery"]["photoCount"].update(other="{name} Fotos"),
     "de.json: gallery.photoCount.other: unknown argument '{name}'"),
    ("de", lambda c: c["common"]["secondsUnit"].update(other="{count} Sekunden"),
     "de.json: common.secondsUnit.other: this text shows no number"),
    ("ar", lambda c: c["gallery"]["photoCount"].update(two="{count} صورتان"),
     "ar.json: gallery.photoCount.two: the dual form carries no number"),
    ("ar", lambda c: c["gallery"]["photoCount"].update(zero="{count} صور"),
     "ar.json: gallery.photoCount.zero: the zero form carries no number"),
    ("ar", lambda c: c["slideshow"]["intervalSeconds"].update(zero="ثانية"),
     "ar.json: slideshow.intervalSeconds.zero: the zero form shows the number here"),
    ("de", set_text("app", "name", "Vistrella"), "de.json: app.name: must be \"Vistrela\""),
    ("de", set_text("app", "languageName", "German"), "de.json: app.languageName: must be \"Deutsch\""),
    ("de", set_text("about", "description", "Die App streamt Fotos."),
     "de.json: about.description: must name \"Vistrela\" 1 time(s)"),
    ("de", set_text("tray", "showApp", "Vistrela Vistrela"), "de.json: tray.showApp: must name \"Vistrela\" 1 time(s)"),
    ("de", set_text("network", "fullScanHint", "Geräte finden, wenn Multicast blockiert ist."),
     "de.json: network.fullScanHint: keeps the word \"UDP\""),
    ("de", set_text("about", "availability", "Im Store für Mac und iOS!"),
     "de.json: about.availability: keeps the word \"App Store\""),
    ("de", set_text("network", "ipRange", "IP-Bereich (z. B. 192.168.0.1-100)"),
     "de.json: network.ipRange: keeps the example \"192.168.0.1-99\""),
    ("de", set_text("network", "portPlaceholder", "Port (z. B. 41287)"),
     "de.json: network.portPlaceholder: begins with \"#\""),
    ("de", set_text("show", "targetBusy", "Beschäftigt: {name}"), "de.json: show.targetBusy: begins with the device's name"),
    ("de", set_text("pairing", "errorCode", "{name}: Fehler {code}"), "de.json: pairing.errorCode: ends with \"#{code})\""),
    ("de", set_text("recent", "titleNumbered", "{name} Nr. {number}"), "de.json: recent.titleNumbered: must be \"{name} #{number}\""),
    ("de", set_text("show", "moreLink", "+{count} weitere >>"),
     "de.json: show.moreLink: must be the text of show.moreCount followed by \" ≫\""),
    ("de", set_text("server", "errorHint", "Wählen Sie „Neu starten“."),
     "de.json: server.errorHint: must quote the text of server.restart"),
    ("de", set_text("show", "preparing", "Fotos werden vorbereitet..."), "de.json: show.preparing: ends with the single character"),
    ("de", set_text("settings", "resetWarning", "Warnung:\n- a\n- b\n- c\nNeu starten."),
     "de.json: settings.resetWarning: keeps the layout of en.json"),
    ("de", lambda c: c["devices"]["typeNames"].__setitem__(2, "MAC"), "de.json: devices.typeNames: entry 2 must be \"Mac\""),
    ("de", lambda c: c["devices"]["typeNames"].__setitem__(6, "Mein Gerät"),
     "de.json: devices.typeNames: entry 6 must be the text of devices.thisDevice"),
    ("de", lambda c: c["devices"]["typeNames"].pop(), "de.json: devices.typeNames: must hold 7 entries"),
    ("ro", lambda c: c["devices"]["typeNames"].__setitem__(0, "android"),
     "ro.json: devices.typeNames: entry 0 must be \"Android\""),
    ("el", set_text("slideshow", "loop", "Βρόχος"), "el.json: slideshow.loop: must be the text of common.retry"),
    ("el", set_text("common", "ok", "OK"), "el.json: common.ok: must be \"ΟΚ\" (U+039F U+039A)"),
    ("ru", set_text("common", "ok", "OK"), "ru.json: common.ok: must be \"ОК\" (U+041E U+041A)"),
    ("uk", set_text("log", "os", "OS"), "uk.json: log.os: must be \"ОС\" (U+041E U+0421)"),
    ("es", set_text("common", "ok", "OK"), "es.json: common.ok: must be \"Aceptar\""),
    ("ru", set_text("settings", "languageSystem", "Системная"),
     "ru.json: settings.languageSystem: must be \"Системный\""),
    ("zh-Hans", set_text("common", "next", "下一步"), "zh-Hans.json: common.next: must be \"下一张\""),
    ("ru", lambda c: c["devices"]["typeNames"].__setitem__(5, "Неизвестное"),
     "ru.json: devices.typeNames: must be \"Android\", \"iOS\""),
    ("el", set_text("slideshow", "endQuestion", "Τερματισμός παρουσίασης?"),
     "el.json: slideshow.endQuestion: must be \"Τερματισμός παρουσίασης;\""),
    ("ar", set_text("slideshow", "endQuestion", "هل تريد إنهاء العرض?"),
     "ar.json: slideshow.endQuestion: ends with \"؟\" (U+061F)"),
    ("fr", lambda c: c["server"].update(errorHint=f"Sélectionnez «{c['server']['restart']}» pour corriger."),
     "fr.json: server.errorHint: quotes server.restart in the quotation marks of this language (« … »)"),
    ("ru", lambda c: c["server"].update(errorHint=f"Выберите \"{c['server']['restart']}\"."),
     "ru.json: server.errorHint: quotes server.restart in the quotation marks of this language («…»)"),
    ("de", set_text("recent", "openInShow", "In Vorführung öffnen"),
     "de.json: recent.openInShow: names the tab by the text of home.showTab"),
    ("ru", set_text("recent", "clearUnpinnedText", "Все незакреплённые альбомы будут удалены."),
     "ru.json: recent.clearUnpinnedText: names the tab by the text of home.recentTab"),
    ("de", set_text("show", "deviceOffline", "„{name}“ ist offline"),
     "de.json: show.deviceOffline: inserts '{name}' bare, without quotation marks around it"),
    ("fr", set_text("pairing", "question", "Associer « {name} » ?"),
     "fr.json: pairing.question: inserts '{name}' bare"),
    ("de", set_text("devices", "deleteQuestion", "Lösche {name}?"),
     "de.json: devices.deleteQuestion: begins with the device's name in this language"),
    ("ja", set_text("pairing", "failed", "ペアリングできませんでした: {name}"),
     "ja.json: pairing.failed: begins with the device's name in this language"),
    ("zh-Hans", set_text("pairing", "busy", "{name}: 正忙"),
     "zh-Hans.json: pairing.busy: the device's name is followed by the colon of this language (\"：\")"),
    ("fr", set_text("pairing", "declined", "{name}: refusée"),
     "fr.json: pairing.declined: the device's name is followed by the colon of this language (\" :\")"),
    ("fr", set_text("settings", "resetWarning", "Attention:\n- a\n- b\n- c\n\nFin."),
     "fr.json: settings.resetWarning: the heading ends with the colon of this language (\" :\")"),
    ("de", set_text("settings", "resetWarning", "Warnung:\n- a\n- b\n\n- c\nFin."),
     "de.json: settings.resetWarning: keeps the layout of en.json"),
    ("de", set_text("remote", "reconnecting", "Verbindung wird wiederhergestellt"),
     "de.json: remote.reconnecting: ends with the single character \"…\""),
    ("pl", set_text("about", "description", "Vistrelę poleca każdy."),
     "pl.json: about.description: must name \"Vistrela\" 1 time(s)"),
    ("ru", set_text("about", "description", "Вистрела показывает фото."),
     "ru.json: about.description: must name \"Vistrela\" 1 time(s)"),
    ("ar", lambda c: c["gallery"]["photoCount"].pop("two"),
     "ar.json: gallery.photoCount: counted text lacks the form 'two'"),
    ("zh-Hant", lambda c: c["gallery"]["photoCount"].update(one="{count} 張"),
     "zh-Hant.json: gallery.photoCount: counted text has the form 'one'"),
    ("de", set_text("welcome", "presentText", "Auf Windows-, MacOS-, iOS- oder Android-Geräten zeigen."),
     "de.json: welcome.presentText: keeps the word \"macOS\""),
    ("de", set_text("network", "ipRangeHint", "Ohne IP-Bereich durchsucht Vistrela X.X.X.0 bis X.X.X.254."),
     "de.json: network.ipRangeHint: keeps the example \"X.X.X.255\""),
    ("fr", set_text("network", "title", "Port & découverte"), "fr.json: network.title: writes \"et\" rather than \"&\""),
    ("id", set_text("settings", "colorsSection", "Warna & Antarmuka"),
     "id.json: settings.colorsSection: writes \"dan\" rather than \"&\""),
    ("zh-Hans", set_text("network", "ipRange", "IP 范围(例如 192.168.0.1-99)"),
     "zh-Hans.json: network.ipRange: writes the full-width parentheses"),
    ("zh-Hant", set_text("pairing", "invalidResponse", "{name}：配對失敗(回應無效)"),
     "zh-Hant.json: pairing.invalidResponse: writes the full-width parentheses"),
    ("de", set_text("welcome", "controlTitle", "Du bestimmst die Show"),
     "de.json: welcome.controlTitle: addresses the user as \"Sie\", not with \"Du\""),
    ("de", set_text("welcome", "privacyText", "Alles bleibt in deinem Netzwerk."),
     "de.json: welcome.privacyText: addresses the user as \"Sie\", not with \"deinem\""),
    ("pl", set_text("welcome", "privacyText", "Dane pozostają w Twojej sieci."),
     "pl.json: welcome.privacyText: writes \"Twojej\" in lower case within a sentence"),
    ("ar", set_text("network", "ipRange", "نطاق IP (مثال: 192.168.0.1-99)"),
     "ar.json: network.ipRange: sets the example \"192.168.0.1-99\" apart between LRI and PDI"),
    ("ar", set_text("devices", "addressHint", "IP[:المنفذ] (مثال: \u2066192.168.0.1\u2069)"),
     "ar.json: devices.addressHint: sets \"IP[:المنفذ]\" apart between LRI and PDI"),
    ("ru", set_text("welcome", "presentTitle", "Показывайте слайд-шоу на других устройствах"),
     "ru.json: welcome.presentTitle: joins the parts of a word with the non-breaking hyphen U+2011"),
    ("ja", set_text("welcome", "controlTitle", "スライドショーを自由にコントロール"),
     "ja.json: welcome.controlTitle: joins the letters of \"スライドショー\" with WORD JOINER U+2060"),
    ("it", set_text("recent", "unpin", "Rimuovi dai preferiti"),
     "it.json: recent.unpin: speaks of pinning with \"fissare\", not of favourites"),
]


class Breaches(unittest.TestCase):
    def test_each_breach_is_named(self):
        for index, (tag, change, expected) in enumerate(BREACHES):
            with self.subTest(index=index, expected=expected):
                errors = broken(tag, change)
                self.assertTrue(any(error.startswith(expected) for error in errors), errors)

    # The same breaches written into copies of the shipped catalogs, whose own wording keeps every rule.
    def test_each_breach_is_named_in_a_copy_of_the_shipped_catalog(self):
        for index, (tag, change, expected) in enumerate(BREACHES):
            with self.subTest(index=index, expected=expected):
                errors = broken(tag, change, base=shipped)
                self.assertTrue(any(error.startswith(expected) for error in errors), errors)

    def test_arabic_may_speak_of_the_recent_items_instead_of_the_tab(self):
        self.assertEqual(broken("ar", set_text("recent", "clearUnpinnedText", "All unpinned albums go."), shipped), [])

    def test_a_quoted_name_stays_quoted_where_the_english_text_quotes_it(self):
        self.assertEqual(broken("fr", set_text("recent", "deleteAlbumText", "« {name} » sera retiré."), shipped), [])
        self.assertEqual(broken("tr", set_text("pairing", "pairedWith", "{name}'a bağlandı"), shipped), [])

    def test_files_that_are_no_catalog(self):
        cases = [
            ({"xx.json": conforming("de")}, "xx.json: not the tag of a supported language"),
            ({"de.json": b"\xef\xbb\xbf{}"}, "de.json: file starts with a byte order mark"),
            ({"de.json": b"{\"app\": {\"name\": \"a\", \"name\": \"b\"}}"}, "de.json: not valid JSON (duplicate name 'name')"),
            ({"de.json": b"{\"app\": "}, "de.json: not valid JSON"),
            ({"de.json": b"{\"app\": {\"name\": \"\xff\"}}"}, "de.json: not UTF-8"),
            ({"de.json": b"[]"}, "de.json: the file must hold one object of groups"),
            ({"de.json": b"{\"app\": {\"name\": \"\\ud800\"}}"}, "de.json: app.name: lone surrogate U+D800"),
        ]
        for files, expected in cases:
            with self.subTest(expected=expected):
                errors = problems(files)
                self.assertTrue(any(error.startswith(expected) for error in errors), errors)

    def test_a_broken_english_catalog_stops_everything(self):
        catalog = english()
        catalog["show"]["deviceOffline"] = "{nom} is offline"
        self.assertEqual(problems({"en.json": catalog}), ["en.json: show.deviceOffline: unknown argument '{nom}'"])
        catalog = english()
        catalog["common"]["secondsUnit"] = {"other": "seconds"}
        self.assertEqual(problems({"en.json": catalog}),
                         ["en.json: common.secondsUnit: counted text lacks the form 'one' (needs one, other)"])
        catalog = english()
        catalog["devices"]["parent"] = "Parent device"
        self.assertEqual(problems({"en.json": catalog}),
                         ["en.json: devices.parent: its accessor name is taken by a member of the group's QML object"])


class CommandLine(unittest.TestCase):
    def run_generator(self, files):
        with tempfile.TemporaryDirectory() as folder:
            catalogs = os.path.join(folder, "catalogs")
            output = os.path.join(folder, "output")
            os.makedirs(catalogs)
            with open(os.path.join(CATALOGS, "en.json"), "rb") as source:
                files = dict(files, **{"en.json": source.read()})
            for name, content in files.items():
                with open(os.path.join(catalogs, name), "wb") as f:
                    f.write(json.dumps(content, ensure_ascii=False).encode("utf-8")
                            if not isinstance(content, bytes) else content)
            result = subprocess.run([sys.executable, GENERATOR, "--catalogs", catalogs, "--output", output],
                                    capture_output=True, text=True)
            written = sorted(os.listdir(output)) if os.path.isdir(output) else []
            tables = ""
            if "CatalogTables.cpp" in written:
                with open(os.path.join(output, "CatalogTables.cpp"), encoding="utf-8") as f:
                    tables = f.read()
            return result, written, tables

    def test_a_breach_fails_the_run_and_writes_nothing(self):
        catalog = conforming("de")
        del catalog["devices"]["nearby"]
        result, written, _ = self.run_generator({"de.json": catalog})
        self.assertEqual(result.returncode, 1)
        self.assertIn("de.json: devices.nearby: missing", result.stderr)
        self.assertEqual(written, [])

    def test_a_conforming_catalog_is_compiled_in(self):
        catalog = conforming("de")
        catalog["devices"]["nearby"] = "Geräte in der Nähe"
        result, written, tables = self.run_generator({"de.json": catalog})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(written, ["CatalogTables.cpp", "TextSections.h", "catalog.stamp"])
        self.assertIn('u"Ger\\u00E4te in der N\\u00E4he"sv', tables)
        self.assertIn("return deTable;", tables)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=1)
