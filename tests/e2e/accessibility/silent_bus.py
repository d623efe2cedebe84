"""A session bus that never answers: it listens on a unix socket, accepts
every connection and reads what comes, but sends nothing back. Prints
"accepted" and "closed" for each connection, as it happens.

Usage: silent_bus.py SOCKET_PATH"""

import selectors
import socket
import sys


def main(path):
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen()
    watched = selectors.DefaultSelector()
    watched.register(listener, selectors.EVENT_READ)
    while True:
        for key, _ in watched.select():
            if key.fileobj is listener:
                connection, _ = listener.accept()
                watched.register(connection, selectors.EVENT_READ)
                print("accepted", flush=True)
            elif not key.fileobj.recv(4096):
                watched.unregister(key.fileobj)
                key.fileobj.close()
                print("closed", flush=True)


if __name__ == "__main__":
    main(sys.argv[1])
