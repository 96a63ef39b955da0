#!/usr/bin/python3
"""A local SMTP server that keeps every message it accepts as a file: the demo's mail server and
the tests' peer. Prints its port on the first line of standard output once it listens.

  smtp-sink.py --out DIR [--port N] [--mode plain|starttls|implicit] [--cert PEM --key KEY]
               [--user NAME] [--refuse ADDRESS ...]

The login's password comes from the environment variable SMTP_SINK_PASSWORD. Every accepted
message becomes DIR/NNNN.eml (the bytes received) and DIR/NNNN.env (MAIL FROM and RCPT TO, one a
line); every refusal is a line of DIR/refusals.log.
"""
import argparse
import logging
import os
import signal
import socket
import ssl
import sys
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Sink:
    def __init__(self, out, refused):
        self.out, self.refused, self.lock = out, set(a.lower() for a in refused), threading.Lock()

    def refusal(self, text):
        with self.lock, open(os.path.join(self.out, "refusals.log"), "a", encoding="utf-8") as f:
            f.write(text + "\n")

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refused:
            self.refusal("RCPT " + address)
            return "550 5.1.1 Destinatario recusado: " + address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            n = len([f for f in os.listdir(self.out) if f.endswith(".eml")]) + 1
            base = os.path.join(self.out, "%04d" % n)
            with open(base + ".eml", "wb") as f:
                f.write(envelope.original_content)
            with open(base + ".env", "w", encoding="utf-8") as f:
                f.write("\n".join([envelope.mail_from] + envelope.rcpt_tos) + "\n")
        return "250 Mensagem aceita"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", required=True)
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--mode", choices=["plain", "starttls", "implicit"], default="plain")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user")
    p.add_argument("--refuse", action="append", default=[])
    a = p.parse_args()
    logging.disable(logging.CRITICAL)
    warnings.simplefilter("ignore")
    os.makedirs(a.out, exist_ok=True)
    sink = Sink(a.out, a.refuse)
    password = os.environ.get("SMTP_SINK_PASSWORD", "")

    def authenticator(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.user \
                and auth_data.password.decode() == password:
            return AuthResult(success=True)
        sink.refusal("AUTH " + mechanism)
        return AuthResult(success=False, handled=False)

    options = dict(hostname="127.0.0.1", port=a.port or free_port())
    if a.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)
        if a.mode == "implicit":
            options["ssl_context"] = context
        else:
            options.update(tls_context=context, require_starttls=True)
    if a.user:
        options.update(authenticator=authenticator, auth_required=True, auth_require_tls=a.mode == "starttls")  # implicit TLS is secure from the start
    controller = Controller(sink, **options)
    controller.start()
    print(controller.port, flush=True)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    sys.exit(main())
