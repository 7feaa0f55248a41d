#!/usr/bin/python3
"""Writes the fixture mails of postfach/ (run once by hand; the results are checked in).

Usage: erzeuge_postfach.py <ubl.xml> <cii.xml> <plain.pdf>
"""
import sys
from email.message import EmailMessage
from email.policy import SMTP
from email.utils import formatdate

ubl, cii, pdf = (open(p, "rb").read() for p in sys.argv[1:4])


def mail(betreff, von="Lieferant GmbH <buchhaltung@lieferant.example>"):
    m = EmailMessage(policy=SMTP)
    m["From"] = von
    m["To"] = "rechnungen@example.org"
    m["Subject"] = betreff
    m["Date"] = formatdate(1700000000)
    m["Message-ID"] = "<%s@lieferant.example>" % abs(hash(betreff))
    return m


def schreibe(name, m):
    with open("postfach/" + name, "wb") as f:
        f.write(m.as_bytes())


# 1: an XRechnung under a neutral subject and file name
m = mail("Ihre Unterlagen")
m.set_content("Anbei.")
m.add_attachment(ubl, maintype="application", subtype="xml", filename="daten_4711.xml")
schreibe("01_xrechnung.eml", m)

# 2: nested multiparts, RFC 2047 subject with the word Rechnung, a plain PDF deep inside
m = mail("Rechnung März – Ihre Bestellung")
m.set_content("Text")
m.add_alternative("<p>Text</p>", subtype="html")
innen = EmailMessage(policy=SMTP)
innen.set_content("Siehe Anhang")
innen.add_attachment(pdf, maintype="application", subtype="pdf", filename="scan.pdf")
innen.add_attachment(b"nur Text", maintype="text", subtype="plain", filename="notiz.txt")
m.make_mixed()
m.attach(innen)
schreibe("02_verschachtelt.eml", m)

# 3: a forwarded mail that carries a CII invoice
m = mail("Fwd: Post von gestern", von="=?utf-8?q?J=C3=BCrgen?= <juergen@example.org>")
m.set_content("Weitergeleitet.")
weiter = mail("Beleg")
weiter.set_content("Original")
weiter.add_attachment(cii, maintype="application", subtype="xml", filename="CII.XML")
m.add_attachment(weiter)
schreibe("03_weitergeleitet.eml", m)

# 4: a plain PDF without any invoice word: not offered
m = mail("Fotos vom Wochenende")
m.set_content("Viel Spaß")
m.add_attachment(pdf, maintype="application", subtype="pdf", filename="urlaub.pdf")
schreibe("04_pdf_ohne_wort.eml", m)

# 5: an XML that is no invoice, under an invoice subject: never offered
m = mail("Rechnung 12")
m.set_content("Daten")
m.add_attachment(b"<?xml version='1.0'?><liste><eintrag/></liste>", maintype="application",
                 subtype="xml", filename="daten.xml")
schreibe("05_kein_xml_beleg.eml", m)
