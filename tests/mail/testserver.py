#!/usr/bin/python3
"""Local test servers for the mail and upload tests, on 127.0.0.1 only.

Usage: testserver.py smtp|imap|http <postfach-fixtures>
Creates a throw-away certificate authority, starts the servers on free ports, prints one
JSON line with the ports and the CA file, and stops when standard input closes or after
a fixed time limit. Everything lives in a temporary folder that is removed at the end.
"""
import asyncio
import json
import os
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

GRENZE_SEKUNDEN = 600
HOST = "127.0.0.1"


def freier_port():
    with socket.socket() as s:
        s.bind((HOST, 0))
        return s.getsockname()[1]


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


def zertifikate(ordner):
    """A test CA with a server certificate for 127.0.0.1, plus a self-signed stranger."""
    pf = lambda n: os.path.join(ordner, n)
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl("req", "-x509", *ec, "-keyout", pf("ca.key"), "-out", pf("ca.crt"), "-days", "2",
            "-subj", "/CN=Kontorello Test-CA")
    openssl("req", *ec, "-keyout", pf("server.key"), "-out", pf("server.csr"),
            "-subj", "/CN=127.0.0.1")
    with open(pf("ext.cnf"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    openssl("x509", "-req", "-in", pf("server.csr"), "-CA", pf("ca.crt"), "-CAkey", pf("ca.key"),
            "-CAcreateserial", "-out", pf("server.crt"), "-days", "2", "-extfile", pf("ext.cnf"))
    openssl("req", "-x509", *ec, "-keyout", pf("fremd.key"), "-out", pf("fremd.crt"), "-days", "2",
            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1")


def server_kontext(ordner, name="server"):
    k = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    k.load_cert_chain(os.path.join(ordner, name + ".crt"), os.path.join(ordner, name + ".key"))
    return k


# ---------------------------------------------------------------- SMTP

def smtp_starten(ordner, ergebnis):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult, LoginPassword, SMTP

    eingang = os.path.join(ordner, "smtp_eingang")
    os.makedirs(eingang)
    zaehler = [0]

    class Annahme:
        def __init__(self, quit_haengt=False):
            self.quit_haengt = quit_haengt

        async def handle_EHLO(self, server, session, envelope, hostname, responses):
            session.host_name = hostname
            with open(os.path.join(ordner, "ehlo.txt"), "a") as f:
                f.write(hostname + "\n")
            return responses

        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address.startswith("verweigert@"):
                return "550 5.7.1 Relaying denied"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            if any(a.startswith("zugross@") for a in envelope.rcpt_tos):
                return "552 5.3.4 Message size exceeds fixed maximum message size"
            zaehler[0] += 1
            pfad = os.path.join(eingang, "%03d.eml" % zaehler[0])
            with open(pfad + ".tmp", "wb") as f:
                f.write(envelope.original_content)
            with open(pfad + ".umschlag", "w") as f:
                json.dump({"von": envelope.mail_from, "an": envelope.rcpt_tos}, f)
            os.rename(pfad + ".tmp", pfad)
            return "250 Message accepted for delivery"

        async def handle_QUIT(self, server, session, envelope):
            if self.quit_haengt:
                await asyncio.sleep(30)
            return "221 Bye"

    def pruefer(server, session, envelope, mechanism, auth_data):
        text = lambda b: b.decode() if isinstance(b, bytes) else b
        if isinstance(auth_data, LoginPassword) and text(auth_data.login) == "rechnung@example.org" \
                and text(auth_data.password) == "richtig-geheim":
            return AuthResult(success=True, auth_data=auth_data.login)
        return AuthResult(success=False, handled=False)

    kontext = server_kontext(ordner)
    fremd = server_kontext(ordner, "fremd")
    controller = []

    def start(name, handler=None, **kw):
        port = freier_port()
        c = Controller(handler or Annahme(), hostname=HOST, port=port, authenticator=pruefer,
                       ready_timeout=10, **kw)
        c.start()
        controller.append(c)
        ergebnis[name] = port

    start("starttls", tls_context=kontext, require_starttls=True, auth_require_tls=True)
    start("nurLogin", tls_context=kontext, require_starttls=True, auth_require_tls=True,
          auth_exclude_mechanism=["PLAIN"])
    start("ohneStarttls", auth_require_tls=False)
    start("fremdesZertifikat", tls_context=fremd, require_starttls=True, auth_require_tls=True)
    start("quitHaengt", Annahme(quit_haengt=True), tls_context=kontext, require_starttls=True,
          auth_require_tls=True)
    implizit_port = freier_port()
    c = Controller(Annahme(), hostname=HOST, port=implizit_port, authenticator=pruefer,
                   ssl_context=kontext, auth_require_tls=False, ready_timeout=10)
    # The readiness probe of the controller cannot speak TLS with our CA; start by hand.
    c.start = lambda c=c: Controller.start(c)
    try:
        c.start()
    except Exception:
        pass
    controller.append(c)
    ergebnis["tls"] = implizit_port

    # A port that accepts connections but never greets: for the time-outs.
    stumm = socket.socket()
    stumm.bind((HOST, 0))
    stumm.listen(16)
    ergebnis["stumm"] = stumm.getsockname()[1]
    ergebnis["eingang"] = eingang
    ergebnis["ehlo"] = os.path.join(ordner, "ehlo.txt")
    return lambda: [c.stop() for c in controller] and stumm.close()


# ---------------------------------------------------------------- IMAP

def maildir(wurzel, benutzer, mails):
    md = os.path.join(wurzel, benutzer, "Maildir")
    for t in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(md, t), exist_ok=True)
    for i, inhalt in enumerate(mails):
        with open(os.path.join(md, "new", "%d.%04d.test" % (1700000000 + i, i)), "wb") as f:
            f.write(inhalt)


def imap_starten(ordner, fixtures, ergebnis):
    home = os.path.join(ordner, "home")
    eintraege = sorted(n for n in os.listdir(fixtures) if n.endswith(".eml"))
    mails = [open(os.path.join(fixtures, n), "rb").read() for n in eintraege]
    maildir(home, "rechnungen", mails)
    hundert = []
    for i in range(1, 101):
        hundert.append(("From: a@example.org\r\nTo: b@example.org\r\nSubject: Nummer %d\r\n"
                        "Message-ID: <n%d@example.org>\r\n\r\nText %d\r\n" % (i, i, i)).encode())
    maildir(home, "hundert", hundert)
    maildir(home, "leer", [])
    # One mail of about 1.5 MB between two small ones: the tests lower the size bound to 1 MB.
    riesig = ("From: scanner@example.org\r\nTo: b@example.org\r\nSubject: Scan vom Kopierer\r\n"
              "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=G\r\n\r\n--G\r\n"
              "Content-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n"
              "Content-Disposition: attachment; filename=\"riesig.pdf\"\r\n\r\n").encode()
    riesig += b"JVBERi0xLjQK" * 8 + (b"QUFB" * 19 + b"\r\n") * 20000 + b"--G--\r\n"
    maildir(home, "gross", [mails[0], riesig, mails[1]])
    os.makedirs(os.path.join(ordner, "run"))
    os.makedirs(os.path.join(ordner, "state"))
    with open(os.path.join(ordner, "passwd"), "w") as f:
        for b in ("rechnungen", "hundert", "leer", "gross"):
            f.write("%s:{PLAIN}imap-geheim::::::\n" % b)
    nobody = 65534
    for wurzel, _, dateien in os.walk(home):
        os.chown(wurzel, nobody, nobody)
        for d in dateien:
            os.chown(os.path.join(wurzel, d), nobody, nobody)
    # A folder the mail user may not read: dovecot refuses its SELECT as an internal error.
    gesperrt = os.path.join(home, "rechnungen", "Maildir", ".Gesperrt")
    for t in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(gesperrt, t))
    os.chmod(gesperrt, 0o700)
    os.chmod(ordner, 0o755)
    imaps = freier_port()
    fremd = freier_port()
    konf = os.path.join(ordner, "dovecot.conf")
    with open(konf, "w") as f:
        f.write("""
base_dir = {o}/run
state_dir = {o}/state
log_path = {o}/dovecot.log
info_log_path = {o}/dovecot.log
protocols = imap
listen = 127.0.0.1
ssl = required
ssl_cert = <{o}/server.crt
ssl_key = <{o}/server.key
disable_plaintext_auth = yes
auth_mechanisms = plain login
auth_failure_delay = 0
mail_location = maildir:~/Maildir
first_valid_uid = 1
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {o}/passwd
}}
userdb {{
  driver = static
  args = uid={u} gid={u} home={o}/home/%u
}}
service imap-login {{
  inet_listener imap {{
    port = 0
  }}
  inet_listener imaps {{
    port = {p}
    ssl = yes
  }}
}}
service stats {{
  unix_listener stats-reader {{
    mode = 0666
  }}
  unix_listener stats-writer {{
    mode = 0666
  }}
}}
""".format(o=ordner, u=nobody, p=imaps))
    prozess = subprocess.Popen(["/usr/sbin/dovecot", "-F", "-c", konf],
                               stdout=subprocess.DEVNULL, stderr=open(os.path.join(ordner, "dovecot.err"), "w"))
    # A TLS port with a certificate the client does not trust.
    fremd_sock = tls_lauscher(fremd, server_kontext(ordner, "fremd"))
    frist = time.time() + 15
    while time.time() < frist:
        try:
            socket.create_connection((HOST, imaps), timeout=1).close()
            break
        except OSError:
            if prozess.poll() is not None:
                raise RuntimeError(open(os.path.join(ordner, "dovecot.err")).read() +
                                   open(os.path.join(ordner, "dovecot.log")).read())
            time.sleep(0.1)
    ergebnis["imaps"] = imaps
    ergebnis["fremdesZertifikat"] = fremd
    stumm = socket.socket()
    stumm.bind((HOST, 0))
    stumm.listen(16)
    ergebnis["stumm"] = stumm.getsockname()[1]

    def stopp():
        prozess.terminate()
        try:
            prozess.wait(5)
        except subprocess.TimeoutExpired:
            prozess.kill()
        fremd_sock.close()
        stumm.close()
    return stopp


def tls_lauscher(port, kontext):
    """Accepts TLS handshakes with the given certificate and then says nothing."""
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((HOST, port))
    s.listen(16)

    def lauf():
        while True:
            try:
                c, _ = s.accept()
            except OSError:
                return
            try:
                c.settimeout(5)
                kontext.wrap_socket(c, server_side=True).close()
            except (OSError, ssl.SSLError):
                c.close()
    threading.Thread(target=lauf, daemon=True).start()
    return s


# ---------------------------------------------------------------- HTTP

def http_starten(ordner, ergebnis):
    from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

    protokoll = os.path.join(ordner, "anfragen")
    os.makedirs(protokoll)
    zaehler = [0]

    class Antwort(BaseHTTPRequestHandler):
        def log_message(self, *a):
            pass

        def do_POST(self):
            laenge = int(self.headers.get("Content-Length", "0"))
            rumpf = self.rfile.read(laenge)
            zaehler[0] += 1
            with open(os.path.join(protokoll, "%03d.json" % zaehler[0]), "w") as f:
                json.dump({"pfad": self.path, "kopf": dict(self.headers.items()),
                           "rumpf": rumpf.decode("latin-1")}, f)
            teile = self.path.strip("/").split("/")
            if teile[0] == "schliessen":
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            if self.headers.get("Authorization") != "Bearer test-schluessel-123":
                status = 401
            else:
                status = int(teile[0])
            koerper = b'{"id":"x"}'
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(koerper)))
            self.end_headers()
            self.wfile.write(koerper)

    port = freier_port()
    server = ThreadingHTTPServer((HOST, port), Antwort)
    server.socket = server_kontext(ordner).wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    ergebnis["https"] = port
    ergebnis["anfragen"] = protokoll
    fremd_port = freier_port()
    fremd_server = ThreadingHTTPServer((HOST, fremd_port), Antwort)
    fremd_server.socket = server_kontext(ordner, "fremd").wrap_socket(fremd_server.socket, server_side=True)
    threading.Thread(target=fremd_server.serve_forever, daemon=True).start()
    ergebnis["fremdesZertifikat"] = fremd_port

    def stopp():
        server.shutdown()
        fremd_server.shutdown()
    return stopp


def main():
    art = sys.argv[1]
    fixtures = sys.argv[2] if len(sys.argv) > 2 else ""
    ordner = tempfile.mkdtemp(prefix="kontorello_testserver_")
    stopps = []
    try:
        zertifikate(ordner)
        ergebnis = {"ca": os.path.join(ordner, "ca.crt"), "ordner": ordner}
        if art == "smtp":
            stopps.append(smtp_starten(ordner, ergebnis))
        elif art == "imap":
            stopps.append(imap_starten(ordner, fixtures, ergebnis))
        elif art == "http":
            stopps.append(http_starten(ordner, ergebnis))
        else:
            raise SystemExit("unbekannte Art: " + art)
        print(json.dumps(ergebnis), flush=True)
        # Ends when the test closes our standard input, or at the latest after the limit.
        ende = threading.Event()
        threading.Thread(target=lambda: (sys.stdin.read(), ende.set()), daemon=True).start()
        signal.signal(signal.SIGTERM, lambda *a: ende.set())
        ende.wait(GRENZE_SEKUNDEN)
    except Exception as e:
        print(json.dumps({"fehler": str(e)}), flush=True)
        raise
    finally:
        for s in stopps:
            try:
                s()
            except Exception:
                pass
        shutil.rmtree(ordner, ignore_errors=True)


if __name__ == "__main__":
    main()
