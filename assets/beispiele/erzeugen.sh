#!/bin/sh
# Makes the three sample invoices of the "Prüfen" page with our own generator:
#   beispiel_xrechnung.xml  - XRechnung (UBL) from bauplan.json
#   beispiel_zugferd.pdf    - hybrid PDF (ZUGFeRD, EN 16931) from the same blueprint
#   beispiel_fehlerhaft.xml - the XRechnung with real faults: no buyer reference, no seller
#                             VAT id, a wrong total and a missing invoice date
# Usage: assets/beispiele/erzeugen.sh PATH/TO/kontorello-cli
set -eu
cli=${1:?kontorello-cli fehlt}
hier=$(cd "$(dirname "$0")" && pwd)
"$cli" ubl "$hier/bauplan.json" --nummer RE-2025-0117 --datum 2025-03-05 > "$hier/beispiel_xrechnung.xml"
QT_QPA_PLATFORM=offscreen "$cli" zugferd "$hier/bauplan.json" "$hier/beispiel_zugferd.pdf" --nummer RE-2025-0117 --datum 2025-03-05
python3 - "$hier/beispiel_xrechnung.xml" "$hier/beispiel_fehlerhaft.xml" <<'PY'
import re, sys
xml = open(sys.argv[1], encoding="utf-8").read()
xml = re.sub(r"\s*<cbc:BuyerReference>[^<]*</cbc:BuyerReference>", "", xml, count=1)
xml = re.sub(r"\s*<cbc:IssueDate>[^<]*</cbc:IssueDate>", "", xml, count=1)
xml = re.sub(r"(<cac:AccountingSupplierParty>.*?)<cac:PartyTaxScheme>.*?</cac:PartyTaxScheme>",
             r"\1", xml, count=1, flags=re.S)
xml = re.sub(r"(<cbc:TaxInclusiveAmount currencyID=\"EUR\">)[^<]*", r"\g<1>9999.99", xml, count=1)
xml = xml.replace("RE-2025-0117", "RE-2025-0118")
open(sys.argv[2], "w", encoding="utf-8").write(xml)
PY
