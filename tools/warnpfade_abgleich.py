#!/usr/bin/env python3
"""Compares our EN 16931 warnings with the official rules on documents full of forbidden parts.

Builds one UBL invoice, one UBL credit note and one CII invoice that hold every path of
lib/domain/eingang/norm/warnpfade_daten.h, checks them with kontorello-cli and with the official
Schematron through Debian's Saxon (one JVM per syntax), and lists the warning ids only one side
reports. A measure for a new version of the rules, not a test: it needs libsaxonhe-java and a JRE.

    python3 tools/warnpfade_abgleich.py [build/dev/tools/kontorello-cli] [../shared/normen/cen]
"""
import json
import pathlib
import re
import subprocess
import sys
import tempfile

WURZEL = pathlib.Path(__file__).resolve().parent.parent
CLI = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else WURZEL / "build" / "dev" / "tools" / "kontorello-cli")
NORMEN = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else WURZEL.parent / "shared" / "normen" / "cen"
SAXON = "/usr/share/java/Saxon-HE.jar"

NS = {
    "ubl": {
        "cac": "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2",
        "cbc": "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2",
        "ext": "urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2",
    },
    "cii": {
        "rsm": "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100",
        "ram": "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100",
        "udt": "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100",
        "qdt": "urn:un:unece:uncefact:data:standard:QualifiedDataType:100",
    },
}
WURZELN = [
    ("ubl", "Invoice", "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"),
    ("ubl", "CreditNote", "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2"),
    ("cii", "CrossIndustryInvoice", None),
]
# A concrete element for each name pattern of the table.
BEISPIEL = {
    "ram:*TradeTax": "ram:ApplicableTradeTax",
    "*:*DocumentContextParameter": "ram:GuidelineSpecifiedDocumentContextParameter",
}


def tabelle():
    text = (WURZEL / "lib" / "domain" / "eingang" / "norm" / "warnpfade_daten.h").read_text(encoding="utf-8")
    text = re.sub(r'"\s*\n\s*"', "", text)
    regeln = re.findall(r'\{"([^"]+)",\s*Normsyntax::(\w+),', text)
    pfade = re.findall(r'\{(\d+),\s*"([^"]+)"\}', text)
    return regeln, pfade


def baum(regeln, pfade, syntax, wurzel):
    t = {}
    for nr, pfad in pfade:
        if regeln[int(nr)][1] != syntax:
            continue
        if (wurzel == "Invoice" and "CreditNoteLine" in pfad) or (wurzel == "CreditNote" and "InvoiceLine" in pfad):
            continue
        k = t
        for schritt in pfad.lstrip("/").split("/"):
            k = k.setdefault(BEISPIEL.get(schritt, schritt), {})
    return t


def attribute(t):
    return "".join(f' {k[1:]}="x"' for k in t if k.startswith("@"))


def elemente(t):
    teile = []
    for name, kinder in t.items():
        if name.startswith("@"):
            continue
        inhalt = elemente(kinder) or "1"
        teile.append(f"<{name}{attribute(kinder)}>{inhalt}</{name}>")
    return "".join(teile)


def dokument(regeln, pfade, syntax, wurzel, ns):
    t = baum(regeln, pfade, syntax, wurzel)
    decl = " ".join(f'xmlns:{p}="{u}"' for p, u in NS[syntax].items())
    if syntax == "ubl":
        kopf = f'<{wurzel} xmlns="{ns}" {decl}{attribute(t)}>'
        return kopf + elemente(t) + f"</{wurzel}>"
    return f"<rsm:{wurzel} {decl}{attribute(t)}>" + elemente(t) + f"</rsm:{wurzel}>"


def unsere(datei):
    zeile = subprocess.run([str(CLI), "pruefen", "--json", str(datei)], capture_output=True, text=True).stdout
    befunde = json.loads(zeile.splitlines()[0])["befunde"]
    return {b["code"] for b in befunde if b["norm"] == "EN 16931" and b["sev"] == "hinweis"}


def amtliche(svrl):
    s = svrl.read_text(encoding="utf-8")
    ids = set()
    for m in re.finditer(r"<svrl:failed-assert\b([^>]*)>", s):
        a = dict(re.findall(r'(\w+)="([^"]*)"', m.group(1)))
        if a.get("flag") == "warning":
            ids.add(a["id"])
    return ids


def main():
    regeln, pfade = tabelle()
    abweichung = False
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        for syntax in ("ubl", "cii"):
            (tmp / syntax).mkdir()
            (tmp / f"svrl-{syntax}").mkdir()
        for syntax, wurzel, ns in WURZELN:
            (tmp / syntax / f"{wurzel}.xml").write_text(
                '<?xml version="1.0" encoding="UTF-8"?>\n' + dokument(regeln, pfade, syntax, wurzel, ns),
                encoding="utf-8")
        for syntax in ("ubl", "cii"):
            subprocess.run(["java", "-cp", SAXON, "net.sf.saxon.Transform", f"-s:{tmp / syntax}",
                            f"-o:{tmp / f'svrl-{syntax}'}",
                            f"-xsl:{NORMEN / syntax / 'xslt' / f'EN16931-{syntax.upper()}-validation.xslt'}"],
                           check=True, stdout=subprocess.DEVNULL)
        for syntax, wurzel, _ in WURZELN:
            wir = unsere(tmp / syntax / f"{wurzel}.xml")
            amtlich = amtliche(tmp / f"svrl-{syntax}" / f"{wurzel}.xml")
            print(f"{wurzel}: amtlich {len(amtlich)} Warnungen, kontorello {len(wir)}")
            for titel, ids in (("nur amtlich", amtlich - wir), ("nur kontorello", wir - amtlich)):
                if ids:
                    abweichung = True
                    print(f"  {titel}: {' '.join(sorted(ids))}")
    sys.exit(1 if abweichung else 0)


if __name__ == "__main__":
    main()
