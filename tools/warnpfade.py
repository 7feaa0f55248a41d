#!/usr/bin/env python3
"""Writes the EN 16931 warnings about elements outside the norm as a C++ table.

Reads the official syntax rules of both syntaxes (the preprocessed Schematron of UBL and CII)
and takes from every warning that forbids an element or attribute its id and the path of what
it forbids. Writes lib/domain/eingang/norm/warnpfade_daten.h: per rule its id, syntax and a
German sentence of our own, and per rule the paths to look for (several where the rule names
alternatives). The checks themselves are our own code (warnungen.cpp); warnings that are not
of this form are written by hand there and listed below, so that a new form in a later version
of the rules stops this script instead of slipping through.

    python3 tools/warnpfade.py [../shared/normen/cen]
"""
import pathlib
import re
import subprocess
import sys

WURZEL = pathlib.Path(__file__).resolve().parent.parent
NORMEN = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else WURZEL.parent / "shared" / "normen" / "cen"
QUELLEN = {
    "ubl": NORMEN / "ubl" / "schematron" / "preprocessed" / "EN16931-UBL-validation-preprocessed.sch",
    "cii": NORMEN / "cii" / "schematron" / "preprocessed" / "EN16931-CII-validation-preprocessed.sch",
}
ZIEL = WURZEL / "lib" / "domain" / "eingang" / "norm" / "warnpfade_daten.h"

# Warnings checked by hand in warnungen.cpp (counts, pairs of elements) or elsewhere (BR-51).
VON_HAND = {
    "BR-51",
    "CII-SR-003", "CII-SR-030", "CII-SR-039", "CII-SR-040", "CII-SR-119", "CII-SR-449",
    "CII-SR-450", "CII-SR-451", "CII-SR-452", "CII-SR-453", "CII-SR-454", "CII-SR-457",
    "CII-SR-458", "CII-SR-464", "CII-SR-465", "CII-SR-466",
}
# Forbidden paths with an exception that warnungen.cpp decides per place.
MIT_AUSNAHME = {
    "UBL-CR-002", "UBL-CR-412", "UBL-CR-665", "UBL-DT-18",
    "CII-DT-041", "CII-DT-052", "CII-DT-054", "CII-DT-058", "CII-DT-098",
}
# Our sentences for the rules whose exception changes what they require.
TEXTE = {
    "UBL-CR-002": "Das Element „cbc:UBLVersionID“ fehlt oder nennt die Version 2.1.",
    "UBL-CR-412": "Ein Fälligkeitsdatum in „cac:PaymentMeans“ steht nur in Gutschriften.",
    "UBL-CR-665": "Das Attribut „schemeID“ an der Kennung eines zusätzlichen Belegs steht nur "
                  "bei Belegen der Art 130.",
    "UBL-DT-18": "Das Attribut „name“ steht nur am Code der Zahlungsart.",
    "CII-DT-041": "Eine Steuerangabe außerhalb der Rechnungssummen trägt keine "
                  "„ram:BasisAmount“.",
    "CII-DT-052": "Nur „ram:ApplicableTradeTax“ trägt einen Befreiungsgrund als Code.",
    "CII-DT-054": "Eine Steuerangabe außerhalb der Rechnungssummen trägt kein "
                  "„ram:TaxPointDate“.",
    "CII-DT-058": "Eine Steuerangabe außerhalb der Rechnungssummen trägt keinen "
                  "„ram:DueDateTypeCode“.",
    "CII-DT-098": "Nur „ram:ApplicableTradeTax“ trägt einen Befreiungsgrund als Text.",
}


def schritt(teil):
    """One step of a context: a name, or a name pattern written as prefix:*suffix."""
    teil = teil.strip()
    m = re.fullmatch(r"(\w+:)?\*\[ends-with\(name\(\),\s*'(\w+)'\)\]", teil)
    if m:
        return (m.group(1) or "*:") + "*" + m.group(2)
    if not re.fullmatch(r"@?\w+(:\w+)?", teil):
        raise ValueError(f"unbekannter Schritt {teil!r}")
    return teil


def schritte(pfad):
    """Steps of a relative path; a step (a|b) yields both alternatives."""
    ergebnisse = [[]]
    for teil in re.findall(r"\([^()]*\)|[^/()]+", pfad):
        alternativen = teil.strip("()").split("|") if teil.startswith("(") else [teil]
        ergebnisse = [e + [schritt(a)] for e in ergebnisse for a in alternativen]
    return ergebnisse


def kontext(text):
    """The steps below the root that the rule's context names, and whether it is anchored."""
    text = " ".join(text.split())
    if text in ("/ubl:Invoice | /cn:CreditNote", "/rsm:CrossIndustryInvoice"):
        return True, []
    if text.startswith("/rsm:CrossIndustryInvoice/"):
        return True, [schritt(s) for s in text[len("/rsm:CrossIndustryInvoice/"):].split("/")]
    if text.startswith("//"):
        return False, [schritt(text[2:])]
    raise ValueError(f"unbekannter Kontext {text!r}")


def verbot(regel, test):
    """The forbidden path of the test, without predicates."""
    test = " ".join(test.replace("&lt;", "<").split())
    if regel == "UBL-DT-18":
        return "//@name"
    m = re.fullmatch(r"not\s*\((.*?)\)(\s+or\s+.*)?", test)
    if not m or (m.group(2) and regel not in MIT_AUSNAHME):
        raise ValueError(f"{regel}: unbekannte Form {test!r}")
    pfad = m.group(1)
    if regel == "UBL-CR-665":
        pfad = re.sub(r"\[.*?\]", "", pfad)
    if "[" in pfad:
        raise ValueError(f"{regel}: Bedingung im Pfad {pfad!r}")
    return pfad


def anzeige(pfad):
    """How a path is named in a sentence: „…/cac:X/cbc:Y“, attributes by their element."""
    ueberall = pfad.startswith("//")
    teile = pfad.lstrip("/").split("/")
    ort = "/".join(t.replace("*:*", "…").replace(":*", ":…") for t in teile if not t.startswith("@"))
    if ueberall and ort:
        ort = "…/" + ort
    if teile[-1].startswith("@"):
        attr = teile[-1][1:]
        return f"das Attribut „{attr}“" + (f" an „{ort}“" if ort else "")
    return f"das Element „{ort}“"


def regeln(syntax, datei):
    text = datei.read_text(encoding="utf-8")
    for regel in re.finditer(r"<rule\s+context=\"([^\"]*)\"[^>]*>(.*?)</rule>", text, re.S):
        for behauptung in re.finditer(r"<assert\b([^>]*)>", regel.group(2), re.S):
            attr = dict(re.findall(r"(\w+)=\"([^\"]*)\"", behauptung.group(1)))
            if attr.get("flag") != "warning":
                continue
            rid = attr["id"]
            if rid in VON_HAND:
                yield rid, None
                continue
            verankert, vorne = kontext(regel.group(1))
            pfad = verbot(rid, attr["test"])
            if pfad.startswith("//"):
                pfade = ["//" + "/".join(s) for s in schritte(pfad[2:])]
            else:
                pfade = [("" if verankert else "//") + "/".join(vorne + s) for s in schritte(pfad)]
            for p in pfade:
                letzter = p.split("/")[-1]
                if "*" in letzter:
                    raise ValueError(f"{rid}: Muster im letzten Schritt {p!r}")
            yield rid, pfade


def main():
    tabelle = []
    gesehen = set()
    for syntax, datei in QUELLEN.items():
        for rid, pfade in regeln(syntax, datei):
            gesehen.add(rid)
            if pfade is not None:
                tabelle.append((rid, syntax, pfade))
    fehlend = (VON_HAND | MIT_AUSNAHME) - gesehen
    if fehlend:
        sys.exit(f"nicht mehr in den Regeln: {sorted(fehlend)}")

    zeilen = [
        "// Generated by tools/warnpfade.py from the official EN 16931 syntax rules. Do not edit.",
        "// Per warning about an element or attribute outside the norm: its id, syntax and our",
        "// sentence, and the paths it forbids (\"//\" in front: anywhere in the document).",
        "#pragma once",
        "",
        "#include \"domain/eingang/norm/en16931.h\"",
        "",
        "namespace kontorello::domain::norm {",
        "",
        "struct Warnregel {",
        "    const char *id;",
        "    Normsyntax syntax;",
        "    const char *text;",
        "};",
        "",
        "struct Warnpfad {",
        "    int regel; // index in WARNREGELN",
        "    const char *pfad;",
        "};",
        "",
        "inline constexpr Warnregel WARNREGELN[] = {",
    ]
    for rid, syntax, pfade in tabelle:
        if rid in TEXTE:
            satz = TEXTE[rid]
        else:
            namen = list(dict.fromkeys(anzeige(p) for p in pfade))
            for i in range(1, len(namen)):
                art = namen[0].split("„")[0]
                if namen[i].startswith(art):
                    namen[i] = namen[i][len(art):]
            namen = " bzw. ".join(namen)
            satz = namen[0].upper() + namen[1:] + " gehört nicht zu EN 16931."
        zeilen.append(f'    {{"{rid}", Normsyntax::{syntax},')
        zeilen.append(f'     "{satz}"}},')
    zeilen += ["};", "", "inline constexpr Warnpfad WARNPFADE[] = {"]
    for nr, (rid, syntax, pfade) in enumerate(tabelle):
        for p in pfade:
            zeilen.append(f'    {{{nr}, "{p}"}},')
    zeilen += ["};", "", "} // namespace kontorello::domain::norm", ""]
    ZIEL.write_text("\n".join(zeilen), encoding="utf-8")
    # The table follows the project's format like every other source file.
    subprocess.run(["clang-format", "-i", str(ZIEL)], check=True)
    print(f"{len(tabelle)} Regeln, {sum(len(p) for _, _, p in tabelle)} Pfade -> {ZIEL}")


if __name__ == "__main__":
    main()
