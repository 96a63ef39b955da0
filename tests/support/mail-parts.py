#!/usr/bin/python3
"""Reads a received message with Python's own e-mail parser, so the tests check the program's MIME
against a parser that is not the program's: writes DIR/headers.txt (From, To, Cc, Reply-To and
Subject decoded, "Name: value" a line), DIR/body.txt (the plain text), DIR/html.txt (the HTML
alternative, empty when none) and every attachment as DIR/attachments/<its name>."""
import email
import email.policy
import os
import sys

msg = email.message_from_bytes(open(sys.argv[1], "rb").read(), policy=email.policy.default)
out = sys.argv[2]
os.makedirs(os.path.join(out, "attachments"), exist_ok=True)
with open(os.path.join(out, "headers.txt"), "w", encoding="utf-8") as f:
    for name in ("From", "To", "Cc", "Reply-To", "Bcc", "Subject"):
        if msg[name] is not None:
            f.write("%s: %s\n" % (name, " ".join(str(msg[name]).split())))
body = msg.get_body(preferencelist=("plain",))
with open(os.path.join(out, "body.txt"), "w", encoding="utf-8", newline="") as f:
    f.write(body.get_content() if body is not None else "")
html = msg.get_body(preferencelist=("html",))
with open(os.path.join(out, "html.txt"), "w", encoding="utf-8", newline="") as f:
    f.write(html.get_content() if html is not None else "")
for part in msg.iter_attachments():
    with open(os.path.join(out, "attachments", part.get_filename()), "wb") as f:
        f.write(part.get_payload(decode=True))
