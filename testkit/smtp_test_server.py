#!/usr/bin/python3
"""A real SMTP server on a loopback port for the e-mail client's tests.

Modes: plain (optionally offering STARTTLS when a certificate is given) and
tls (TLS from the first byte). Every accepted message is appended to --out as
one JSON line, with what Python's email package decodes from it ("parsed"),
the Date header as parsedate_to_datetime reads it included.
A recipient whose address starts with "drop" makes the server
close the connection at once (a server that goes away mid-dialogue). The
server ends by itself after --lifetime seconds so a test can never leave it
behind.
"""
import argparse
import asyncio
import json
import os
import signal
import ssl
import sys
import time
import warnings
from email import policy
from email.parser import BytesParser
from email.utils import parsedate_to_datetime

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, SMTP


def parse(content):
    """What a standard mail reader makes of the message: the decoded names,
    subject and body, or the reason it could not read them."""
    try:
        msg = BytesParser(policy=policy.default).parsebytes(content)
        sender = msg["From"].addresses[0]
        return {
            "from_name": sender.display_name,
            "from": sender.addr_spec,
            "to": [[a.display_name, a.addr_spec] for a in msg["To"].addresses],
            "subject": str(msg["Subject"]),
            "type": msg.get_content_type(),
            "charset": msg.get_content_charset(),
            "body": msg.get_content(),
            "defects": len(msg.defects),
            **read_date(content),
        }
    except Exception as e:  # the test shows it; the server goes on
        return {"error": repr(e)}


def read_date(content):
    """The Date header as written and as a standard reader takes it (ISO 8601
    with its offset), or why it could not."""
    try:
        raw = BytesParser(policy=policy.compat32).parsebytes(content, headersonly=True)["Date"]
        return {"date_raw": raw, "date": parsedate_to_datetime(raw).isoformat()}
    except Exception as e:
        return {"date_error": repr(e)}


class Recorder:
    def __init__(self, out):
        self.out = out

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("drop"):
            server.transport.close()
            return "421 closing"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        record = {
            "helo": session.host_name,
            "tls": (session.ssl is not None
                    or server.transport.get_extra_info("ssl_object") is not None),
            "auth": session.authenticated,
            "login": getattr(session, "kv_login", ""),
            "mail_from": envelope.mail_from,
            "rcpt_tos": list(envelope.rcpt_tos),
            "content": envelope.content.decode("utf-8", "replace"),
            "parsed": parse(envelope.content),
        }
        with open(self.out, "a", encoding="utf-8", errors="backslashreplace") as f:
            f.write(json.dumps(record, ensure_ascii=False) + "\n")
        return "250 Message accepted"


def make_authenticator(user, password):
    def authenticator(server, session, envelope, mechanism, auth_data):
        login = auth_data.login.decode("utf-8", "replace")
        ok = login == user and auth_data.password.decode("utf-8", "replace") == password
        if ok:
            session.kv_login = login
        return AuthResult(success=ok, handled=False, auth_data=auth_data)
    return authenticator


def main():
    warnings.simplefilter("ignore")
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--mode", choices=["plain", "tls"], default="plain")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user")
    p.add_argument("--password")
    p.add_argument("--require-starttls", action="store_true")
    p.add_argument("--out", required=True)
    p.add_argument("--ready", required=True)
    p.add_argument("--lifetime", type=float, default=120.0)
    a = p.parse_args()

    context = None
    if a.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)

    kwargs = dict(hostname="127.0.0.1", port=a.port, server_hostname="testserver",
                  ready_timeout=10.0)
    smtp_kwargs = dict(auth_require_tls=False)
    if a.user is not None:
        smtp_kwargs["authenticator"] = make_authenticator(a.user, a.password or "")
        smtp_kwargs["auth_required"] = True
    if a.mode == "tls":
        kwargs["ssl_context"] = context
    elif context is not None:
        smtp_kwargs["tls_context"] = context
        smtp_kwargs["require_starttls"] = a.require_starttls
    controller = Controller(Recorder(a.out), **kwargs, **smtp_kwargs)
    controller.start()

    stop = {"now": False}
    signal.signal(signal.SIGTERM, lambda *_: stop.update(now=True))
    with open(a.ready + ".tmp", "w") as f:
        f.write("ready\n")
    os.rename(a.ready + ".tmp", a.ready)
    end = time.monotonic() + a.lifetime
    while not stop["now"] and time.monotonic() < end:
        time.sleep(0.05)
    controller.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
