#!/usr/bin/env python3
"""A hostile meeting day, compressed into a few minutes, against the real `passerelle-cli watch`.

LOGICA re-saves its start list again and again (races added, removed, renamed, competitors
changed; written whole, in pieces with pauses, or aside then renamed); the camera writes every
race's *.cl in pieces, closed and reopened or kept open or written aside, and corrects some
races, twice within a second now and then; a few junk *.cl files; the camera folder goes away
for 10 s; LOGICA's result folder turns read-only for 10 s.

A separate process polls the output folders every few ms and keeps every distinct version of
every *.lif, Startlist.csv and Temp copy. At the end, after a quiet time, each version seen must
be the conversion (by `passerelle-cli cl2lif` / `evt2csv`) of a whole version of its input, and
each race's last camera version must have reached LOGICA.

    python3 bench/hostile_day.py --seed 7 [--races 40] [--minutes 4] [--no-notify] [--cli PATH]

Exit status 0 when no fault was found. The run's folder (inputs written, versions seen, the
watch's journal, report.json) is kept when a fault is found, or with --keep.
"""

import argparse
import hashlib
import json
import multiprocessing
import os
import random
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time

# The program's own times for a file another program writes (src/wholefile): a file left alone
# this long may be taken as whole; a writer that closed its file and came back after the short
# time may have fooled a folder that earned it. Slightly lowered: our sleeps run late, never early.
STABLE_S = 2.2 - 0.1
FAST_S = 0.3 - 0.05
UNTERMINATED_S = 10.0 - 0.1

QUIET_S = 15.0

LAST_NAMES = ["DUPONT", "MARTIN", "LEFÈVRE", "DURAND", "MOREAU", "BERNARD", "PETIT", "ROUSSEL",
              "FRANÇOIS", "GIRAUD", "CHÉRON", "N'DIAYE", "DA SILVA", "LEROY", "FONTAINE", "MÜLLER"]
FIRST_NAMES = ["Marie", "Paul", "Hélène", "Luc", "Zoé", "Jérôme", "Anne", "Eve", "Gaël", "Inès",
               "Théo", "Noémie"]
CLUBS = ["ES LYON", "AC NICE", "US METZ", "CA BREST", "ASPTT MARSEILLE", "STADE FRANÇAIS",
         "EA CERGY", "A. C. B. B."]
EVENTS = ["60", "100", "200", "400", "800", "4X100", "100m haies"]
CATEGORIES = ["CAF", "CAM", "JUF", "JUM", "SEF", "SEM", "MIF", "MIM", "ESF", "ESM"]
ROUND_LETTERS = {"1": "S", "3": "SF", "4": "F"}


def sha(data):
    return hashlib.sha256(data).hexdigest()[:16]


def now():
    return time.monotonic()


# --- the meeting -----------------------------------------------------------------------------

class Competitor:
    def __init__(self, bib, lane, last, first, club):
        self.bib, self.lane, self.last, self.first, self.club = bib, lane, last, first, club

    def copy(self):
        return Competitor(self.bib, self.lane, self.last, self.first, self.club)


class Race:
    def __init__(self, number, rnd, heat, event, cat, run_at):
        self.number, self.round, self.heat, self.event, self.cat = number, rnd, heat, event, cat
        self.suffix = ""
        self.competitors = []
        self.run_at = run_at      # seconds after the start of the day; None: never run
        self.ran = False
        self.out = False          # taken off the list by LOGICA for now

    @property
    def name(self):
        event = self.event if "m" in self.event else self.event + "m"
        return f"{event} {self.cat} course {self.number}{self.suffix}"

    @property
    def distance_text(self):
        return self.event.split("m")[0] + " m"

    @property
    def race_id(self):
        return f"{self.number}{ROUND_LETTERS[self.round]}{self.heat}{self.cat}"

    def copy(self):
        r = Race(self.number, self.round, self.heat, self.event, self.cat, self.run_at)
        r.suffix, r.ran, r.out = self.suffix, self.ran, self.out
        r.competitors = [c.copy() for c in self.competitors]
        return r


def evt_bytes(races):
    out = []
    for r in races:
        out.append(f"{r.number},{r.round},{r.heat},{r.name}\r\n")
        for c in r.competitors:
            out.append(f",{c.bib},{c.lane},{c.last},{c.first},{c.club}\r\n")
    return "".join(out).encode("cp1252")


def place(line, col, text):
    if len(line) < col - 1 + len(text):
        line.extend(" " * (col - 1 + len(text) - len(line)))
    line[col - 1:col - 1 + len(text)] = list(text)


def result_line(rank, bib, c, time_text):
    line = [" "] * 73
    r = str(rank) if rank else ""
    place(line, 4 - len(r), r) if r else None
    place(line, 7, str(c.lane % 10))
    place(line, 14 - len(bib), bib)
    place(line, 15, c.last[:16])
    place(line, 32, c.first[:14])
    place(line, 47, c.club[:26])
    place(line, 74, time_text)
    return "".join(line)


def camera_bytes(race, finishers, marker, wind, start):
    """What the photo-finish camera saves for a race: header lines, then one line a finisher."""
    lines = ["OMEGA Scan'O'Vision"] + ["OMEGA"] * 8
    lines.append(race.name)
    lines.append("")
    lines.append(" " * 23 + f"{race.distance_text:<10}  Vitesse du vent : {wind}")
    lines.append("")
    lines.append(f"{'Départ':<19}{start}")
    lines.append("")
    lines.append("Rang Cou Dossard Nom             Prénom         Club                      Temps")
    lines.append("=====")
    rank = 1
    for c, bib, status in finishers:
        if status:
            lines.append(result_line(None, bib, c, status))
        else:
            lines.append(result_line(rank, bib, c, marker))
            rank += 1
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


# --- writing as the other programs write -----------------------------------------------------

class Journal:
    def __init__(self, path, t0):
        self.f = open(path, "w", encoding="utf-8")
        self.t0 = t0
        self.lock = threading.Lock()

    def __call__(self, what):
        with self.lock:
            self.f.write(f"{now() - self.t0:9.3f} {what}\n")
            self.f.flush()


class Folder:
    """A folder another program writes into, which may be moved away for a while."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()


class Writes:
    """Every version of every input we write, with what a reader could see on the way."""

    def __init__(self, keep_dir):
        self.lock = threading.Lock()
        self.versions = []   # dicts, in the order the writes began
        self.keep_dir = keep_dir

    def add(self, v):
        with self.lock:
            v["id"] = len(self.versions)
            self.versions.append(v)
        with open(os.path.join(self.keep_dir, f"{v['id']:04d}-{v['name']}"), "wb") as f:
            f.write(v["bytes"])
        return v


def write_file(folder, name, data, style, rng, journal, writes, kind, extra=None, pause_max=2.0):
    """Writes `data` as `name` in `folder`: 'whole', 'open' (pieces, kept open), 'reopen'
    (pieces, closed and opened again between them) or 'aside' (pieces into a sibling no reader
    looks for, then renamed into place). Records the version and the prefixes a reader saw."""
    v = {"kind": kind, "name": name, "bytes": data, "style": style, "pieces": [],
         "t_start": now(), "t_done": None}
    if extra:
        v.update(extra)
    writes.add(v)
    pieces = 1 if style == "whole" or len(data) < 8 else rng.randint(2, 4)
    cuts = sorted(rng.randrange(len(data)) for _ in range(pieces - 1)) + [len(data)]
    pauses = [rng.uniform(0.2, pause_max) for _ in cuts]
    journal(f"écrit {name} v{v['id']} ({len(data)} o, {style}, coupes {cuts})")
    at = 0
    if style in ("whole", "open"):
        with folder.lock:
            f = open(os.path.join(folder.path, name), "wb")
        for i, cut in enumerate(cuts):
            f.write(data[at:cut])
            f.flush()
            v["pieces"].append({"end": cut, "t_done": now(), "closed": False})
            at = cut
            if i + 1 < len(cuts):
                time.sleep(pauses[i])
                v["pieces"][-1]["t_next"] = now()
        f.close()
    elif style == "reopen":
        for i, cut in enumerate(cuts):
            with folder.lock:
                with open(os.path.join(folder.path, name), "wb" if i == 0 else "ab") as f:
                    f.write(data[at:cut])
            v["pieces"].append({"end": cut, "t_done": now(), "closed": True})
            at = cut
            if i + 1 < len(cuts):
                time.sleep(pauses[i])
                v["pieces"][-1]["t_next"] = now()
    elif style == "aside":
        aside = "~" + name + ".tmp"
        with folder.lock:
            f = open(os.path.join(folder.path, aside), "wb")
        for i, cut in enumerate(cuts):
            f.write(data[at:cut])
            f.flush()
            at = cut
            if i + 1 < len(cuts):
                time.sleep(min(pauses[i], 0.5))
        f.close()
        with folder.lock:
            os.rename(os.path.join(folder.path, aside), os.path.join(folder.path, name))
    else:
        raise ValueError(style)
    v["t_done"] = now()
    journal(f"fini {name} v{v['id']}")
    return v


def visible_prefixes(v):
    """The unfinished states of a version a reader may have taken as whole, with the excuse:
    'pause' (left alone past the stability time), 'reopen' (closed, left past the short time,
    opened again: fools a folder that earned the short time, once)."""
    out = []
    if v["style"] == "aside":
        return out
    data = v["bytes"]
    for p in v["pieces"]:
        if "t_next" not in p or p["end"] == 0:
            continue
        gap = p["t_next"] - p["t_done"]
        ended = data[p["end"] - 1:p["end"]] in (b"\r", b"\n")
        if gap >= (STABLE_S if ended else UNTERMINATED_S):
            out.append((data[:p["end"]], "pause", gap))
        elif p["closed"] and ended and gap >= FAST_S:
            out.append((data[:p["end"]], "reopen", gap))
    return out


# --- the recorder ------------------------------------------------------------------------------

def recorder(folders, out_dir, log_path, stop, period):
    """Polls the output folders; every distinct content of every output file is kept once, with
    when it was first seen. Outputs are renamed into place, so each is a file a peer could read."""
    seen_key = {}
    seen_content = {}
    n = 0
    with open(log_path, "w") as log:
        def poll():
            nonlocal n
            for label, path, want in folders:
                try:
                    names = os.listdir(path)
                except OSError:
                    continue
                for name in names:
                    if not want(name):
                        continue
                    full = os.path.join(path, name)
                    try:
                        st = os.stat(full)
                    except OSError:
                        continue
                    key = (st.st_ino, st.st_size, st.st_mtime_ns, st.st_ctime_ns)
                    if seen_key.get((label, name)) == key:
                        continue
                    t = now()
                    try:
                        fd = os.open(full, os.O_RDONLY)
                    except OSError:
                        continue
                    try:
                        st = os.fstat(fd)
                        chunks = []
                        while True:
                            b = os.read(fd, 1 << 20)
                            if not b:
                                break
                            chunks.append(b)
                        st2 = os.fstat(fd)
                    finally:
                        os.close(fd)
                    data = b"".join(chunks)
                    key = (st.st_ino, st.st_size, st.st_mtime_ns, st.st_ctime_ns)
                    key2 = (st2.st_ino, st2.st_size, st2.st_mtime_ns, st2.st_ctime_ns)
                    seen_key[(label, name)] = key if key == key2 else None
                    h = sha(data)
                    if (label, name, h) in seen_content:
                        continue
                    seen_content[(label, name, h)] = True
                    n += 1
                    fname = f"{n:05d}.bin"
                    with open(os.path.join(out_dir, fname), "wb") as f:
                        f.write(data)
                    log.write(json.dumps({"t": t, "dir": label, "name": name, "sha": h,
                                          "size": len(data), "file": fname}) + "\n")
                    log.flush()

        while not stop.is_set():
            poll()
            time.sleep(period)
        poll()


# --- conversions by the program itself, for the oracle -----------------------------------------

class Oracle:
    def __init__(self, cli, scratch):
        self.cli = cli
        self.scratch = scratch
        self.evt_cache = {}
        self.lif_cache = {}
        self.runs = 0

    def _clean(self, path):
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)

    def evt2csv(self, data):
        """Startlist.csv and the Temp copies of one start list, as `evt2csv` writes them."""
        h = sha(data)
        if h not in self.evt_cache:
            base = os.path.join(self.scratch, "evt")
            self._clean(base)
            for d in ("csv", "work"):
                os.makedirs(os.path.join(base, d))
            evt = os.path.join(base, "liste.evt")
            with open(evt, "wb") as f:
                f.write(data)
            self.runs += 1
            subprocess.run([self.cli, "evt2csv", "--evt", evt, "--camera-dir",
                            os.path.join(base, "csv"), "--work-dir", os.path.join(base, "work")],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            csv = read_or_none(os.path.join(base, "csv", "Startlist.csv"))
            copies = {n: read_or_none(os.path.join(base, "work", n))
                      for n in os.listdir(os.path.join(base, "work")) if n.startswith("Temp")}
            self.evt_cache[h] = (csv, copies)
        return self.evt_cache[h]

    def cl2lif(self, cl_name, cl, copy):
        """The *.lif files `cl2lif` writes for camera bytes `cl` named `cl_name`, with `copy`
        as the race's Temp copy (None: no copy): [(name, bytes)]."""
        key = (cl_name, sha(cl), sha(copy) if copy is not None else None)
        if key not in self.lif_cache:
            base = os.path.join(self.scratch, "cl")
            self._clean(base)
            for d in ("lif", "work"):
                os.makedirs(os.path.join(base, d))
            path = os.path.join(base, cl_name)
            with open(path, "wb") as f:
                f.write(cl)
            if copy is not None:
                with open(os.path.join(base, "work", "Temp" + cl_name.split(".")[0]), "wb") as f:
                    f.write(copy)
            self.runs += 1
            subprocess.run([self.cli, "cl2lif", "--cl", path, "--lif-dir",
                            os.path.join(base, "lif"), "--work-dir", os.path.join(base, "work")],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            lifdir = os.path.join(base, "lif")
            self.lif_cache[key] = sorted((n, read_or_none(os.path.join(lifdir, n)))
                                         for n in os.listdir(lifdir))
        return self.lif_cache[key]


def read_or_none(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


# --- the day -------------------------------------------------------------------------------------

class Day:
    def __init__(self, args, base):
        self.args = args
        self.rng = random.Random(args.seed)
        self.base = base
        self.dirs = {k: os.path.join(base, k) for k in
                     ("cam", "lif", "meeting", "csv", "work", "written", "seen", "scratch")}
        for d in self.dirs.values():
            os.makedirs(d)
        self.evt_path = os.path.join(self.dirs["meeting"], "meeting.evt")
        self.cam = Folder(self.dirs["cam"])
        self.meeting = Folder(self.dirs["meeting"])
        self.writes = Writes(self.dirs["written"])
        self.t0 = now()
        self.journal = Journal(os.path.join(base, "events.log"), self.t0)
        self.lock = threading.Lock()
        self.snapshot = []        # the races of LOGICA's last whole save
        self.marker = 0
        self.bib = 100
        self.active_s = max(60.0, args.minutes * 60 - QUIET_S - 35)
        self.done_writing = threading.Event()
        self.disturbances = []

    # LOGICA's side

    def make_races(self):
        n = self.args.races
        first, last = 8.0, self.active_s - 10
        self.races = []
        for i in range(n):
            at = first + (last - first) * i / max(1, n - 1) + self.rng.uniform(-1, 1)
            self.races.append(self.new_race(i + 1, at))
        # Races LOGICA lists now and then and that never run.
        self.phantoms = [self.new_race(100 + i, None) for i in range(4)]
        for p in self.phantoms:
            p.out = True

    def new_race(self, number, run_at):
        r = Race(number, self.rng.choice("134"), self.rng.randint(1, 4),
                 self.rng.choice(EVENTS), self.rng.choice(CATEGORIES), run_at)
        for lane in range(1, self.rng.randint(4, 8) + 1):
            r.competitors.append(self.new_competitor(lane))
        return r

    def new_competitor(self, lane):
        self.bib += 1
        return Competitor(self.bib, lane, self.rng.choice(LAST_NAMES),
                          self.rng.choice(FIRST_NAMES), self.rng.choice(CLUBS))

    def listed(self, t):
        """LOGICA's list at day time `t`: the races due within 20 s and those published before."""
        out = []
        for r in self.races:
            if r.run_at - 20 <= t:
                r.published = True
            if getattr(r, "published", False) and not r.out:
                out.append(r)
        out += [p for p in self.phantoms if not p.out]
        return sorted(out, key=lambda r: r.number)

    def mutate(self, t):
        rng = self.rng
        future = [r for r in self.races if getattr(r, "published", False) and not r.ran
                  and r.run_at - t > 6]
        what = rng.random()
        if what < 0.25 and future:
            r = rng.choice(future)
            r.suffix = rng.choice(["", " bis", " (décalée)", " - rappel"])
            return f"renomme {r.number}: {r.name}"
        if what < 0.5 and future:
            r = rng.choice(future)
            if len(r.competitors) > 3 and rng.random() < 0.5:
                c = r.competitors.pop(rng.randrange(len(r.competitors)))
                return f"forfait {c.bib} course {r.number}"
            if len(r.competitors) < 8:
                used = {c.lane for c in r.competitors}
                lane = min(set(range(1, 9)) - used)
                r.competitors.append(self.new_competitor(lane))
                return f"engagé de dernière minute course {r.number} couloir {lane}"
        if what < 0.6 and future:
            r = rng.choice(future)
            if len(r.competitors) >= 2:
                a, b = rng.sample(r.competitors, 2)
                a.lane, b.lane = b.lane, a.lane
                return f"couloirs échangés course {r.number}"
        if what < 0.7:
            far = [r for r in future if r.run_at - t > 25]
            if far:
                r = rng.choice(far)
                r.out = True
                return f"retire course {r.number} (pour un moment)"
        if what < 0.8:
            back = [r for r in self.races if r.out and r.run_at - t < 40]
            if back:
                r = back[0]
                r.out = False
                return f"remet course {r.number}"
        if what < 0.9:
            p = rng.choice(self.phantoms)
            p.out = not p.out
            return f"{'retire' if p.out else 'ajoute'} course {p.number} (jamais courue)"
        done = [r for r in self.races if r.ran and not r.out]
        if what < 0.93 and done and sum(r.out for r in self.races if r.ran) < 2:
            r = rng.choice(done)
            r.out = True
            return f"retire course {r.number} déjà courue"
        return "réenregistre sans changement"

    def logica(self):
        saves = 0
        while True:
            t = now() - self.t0
            if t > self.active_s:
                break
            with self.lock:
                for r in self.races:  # a race comes back to the list before it runs
                    if r.out and not r.ran and r.run_at - t < 10:
                        r.out = False
                what = self.mutate(t)
                races = [r.copy() for r in self.listed(t)]
            self.journal("LOGICA " + what)
            data = evt_bytes(races)
            style = self.rng.choices(["whole", "open", "reopen", "aside"], [3, 3, 2, 3])[0]
            self.write_evt(data, style, races)
            saves += 1
            # Mostly saves in a row, now and then a pause long enough for the list to settle.
            if self.rng.random() < 0.25:
                time.sleep(self.rng.uniform(2.4, 4.0))
            else:
                time.sleep(self.rng.uniform(0.2, 1.0))
        self.journal(f"LOGICA a fini : {saves} enregistrements")
        self.evt_saves = saves

    def write_evt(self, data, style, races):
        write_file(self.meeting, "meeting.evt", data, style, self.rng, self.journal,
                   self.writes, "evt", pause_max=1.5)
        with self.lock:
            self.snapshot = races

    # the camera's side

    def camera(self):
        events = []
        for r in self.races:
            events.append((r.run_at, "race", r))
            if self.rng.random() < 0.4:
                events.append((r.run_at + self.rng.uniform(4, 25), "correction", r))
        for i in range(4):
            events.append((self.rng.uniform(10, self.active_s - 5), "junk", None))
        events.sort(key=lambda e: e[0])
        threads = []
        busy = {}
        for at, kind, race in events:
            delay = at - (now() - self.t0)
            if delay > 0:
                time.sleep(delay)
            th = threading.Thread(target=self.camera_write, args=(kind, race, busy,
                                                                 random.Random(self.rng.random())))
            th.start()
            threads.append(th)
        for th in threads:
            th.join()

    def camera_write(self, kind, race, busy, rng):
        if kind == "junk":
            name = rng.choice(["notes.cl", "photo.cl", "essai.cl"])
            if name == "photo.cl":
                data = bytes(rng.randrange(256) for _ in range(300))
            else:
                data = f"Notes du juge\r\nrien à signaler {rng.randrange(1000)}\r\n".encode("cp1252")
            with self.lock:
                lock = busy.setdefault(name, threading.Lock())
            with lock:
                write_file(self.cam, name, data, "whole", rng, self.journal, self.writes, "junk")
            return
        with self.lock:
            lock = busy.setdefault(race.number, threading.Lock())
            if kind == "race":
                known = [r for r in self.snapshot if r.number == race.number]
                if not known:
                    self.journal(f"caméra : course {race.number} absente de la liste, prise "
                                 "telle que LOGICA la tient")
                    known = [race.copy()]
                race.ran = True
                race.camera_race = known[0].copy()
        cam_race = race.camera_race
        name = cam_race.race_id + ".cl"
        with lock:
            times = 2 if kind == "correction" and rng.random() < 0.35 else 1
            for k in range(times):
                with self.lock:
                    self.marker += 1
                    marker = f"{10 + self.marker // 100}.{self.marker % 100:02d}"
                finishers = []
                for c in cam_race.competitors:
                    bib = str(c.bib)
                    if rng.random() < 0.04:
                        bib = "0"
                    elif rng.random() < 0.03:
                        bib = "99999"
                    finishers.append((c, bib, None))
                if len(finishers) > 3 and rng.random() < 0.25:
                    c, bib, _ = finishers[-1]
                    finishers[-1] = (c, bib, rng.choice(["DNS", "DNF", "DQ"]))
                wind = rng.choice(["+1.2", "-0.4", "+0.0", "+2.1"])
                data = camera_bytes(cam_race, finishers, marker, wind,
                                    f"14:{rng.randrange(60):02d}:{rng.randrange(60):02d}.{rng.randrange(1000):03d}")
                if times == 2:
                    style = "whole"  # twice within the same second
                else:
                    style = rng.choices(["open", "reopen", "aside", "whole"], [4, 4, 3, 1])[0]
                write_file(self.cam, name, data, style, rng, self.journal, self.writes, "cl",
                           extra={"race": race.number, "correction": kind == "correction"})
                if k + 1 < times:
                    time.sleep(rng.uniform(0.1, 0.6))

    # the hostile moments

    def disturb(self, watch_uid):
        def at(fraction):
            delay = self.active_s * fraction - (now() - self.t0)
            if delay > 0:
                time.sleep(delay)

        at(0.35)
        away = self.cam.path + ".absent"
        with self.cam.lock:
            os.rename(self.cam.path, away)
            self.cam.path = away
        self.journal("dossier caméra retiré (renommé)")
        t = now()
        time.sleep(10)
        with self.cam.lock:
            os.rename(away, self.dirs["cam"])
            self.cam.path = self.dirs["cam"]
        self.journal("dossier caméra revenu")
        self.disturbances.append(("camera folder away", t - self.t0, now() - self.t0))

        if self.args.plant_fault:
            at(0.5)
            # What a converter writing in place would leave for a moment: half a race.
            lifs = sorted(n for n in os.listdir(self.dirs["lif"]) if n.endswith(".lif"))
            if lifs:
                path = os.path.join(self.dirs["lif"], lifs[0])
                data = read_or_none(path) or b""
                with open(path + ".planted", "wb") as f:
                    f.write(data[:len(data) // 2])
                os.rename(path + ".planted", path)
                self.journal(f"FAUTE PLANTÉE : moitié de {lifs[0]}")

        at(0.6)
        lif = self.dirs["lif"]
        os.chmod(lif, 0o555)
        self.journal("dossier lif en lecture seule")
        t = now()
        probe_ok = None
        if watch_uid is not None:
            # Checks the folder is really closed to the watch's user.
            r = subprocess.run(["setpriv", f"--reuid={watch_uid}", f"--regid={watch_uid}",
                                "--clear-groups", "touch", os.path.join(lif, "sonde")],
                               stderr=subprocess.DEVNULL)
            probe_ok = r.returncode != 0
        time.sleep(10)
        os.chmod(lif, 0o755)
        self.journal("dossier lif de nouveau accessible")
        self.disturbances.append(("lif folder read-only", t - self.t0, now() - self.t0,
                                  {"refused to watch's user": probe_ok}))


def start_watch(day, args, preload):
    cmd = [args.cli, "watch", "--camera-dir", day.dirs["cam"], "--lif-dir", day.dirs["lif"],
           "--evt", day.evt_path, "--csv-dir", day.dirs["csv"], "--work-dir", day.dirs["work"]]
    env = dict(os.environ)
    if preload:
        env["LD_PRELOAD"] = preload
    uid = None
    if os.geteuid() == 0:
        # root writes through a read-only folder: the watch runs as nobody so that it cannot.
        uid = 65534
        cmd = ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups"] + cmd
        for k in ("lif", "csv", "work"):
            os.chown(day.dirs[k], uid, uid)
    out = open(os.path.join(day.base, "watch.out"), "wb")
    err = open(os.path.join(day.base, "watch.err"), "wb")
    p = subprocess.Popen(cmd, stdout=out, stderr=err, env=env)
    return p, uid


def watch_uses_inotify(pid):
    fd_dir = f"/proc/{pid}/fd"
    for fd in os.listdir(fd_dir):
        try:
            if "inotify" in os.readlink(os.path.join(fd_dir, fd)):
                return True
        except OSError:
            pass
    return False


def compile_shim(base):
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "noinotify.c")
    so = os.path.join(base, "noinotify.so")
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", so, src], check=True)
    os.chmod(so, 0o755)
    return so


# --- the verdict ---------------------------------------------------------------------------------

def judge(day, seen_log, oracle):
    t0 = day.t0
    report = {"faults": [], "excused": []}
    versions = day.writes.versions

    def fault(kind, **what):
        what["fault"] = kind
        report["faults"].append(what)

    seen = []
    with open(seen_log) as f:
        for line in f:
            s = json.loads(line)
            s["rel"] = round(s["t"] - t0, 3)
            with open(os.path.join(day.dirs["seen"], s["file"]), "rb") as g:
                s["bytes"] = g.read()
            seen.append(s)

    # Start lists: whole versions, and unfinished ones a reader may have taken.
    evts = [v for v in versions if v["kind"] == "evt"]
    evt_whole = [(v["t_done"], v["bytes"], v["id"], None) for v in evts]
    evt_excused = [(v["t_start"], b, v["id"], why)
                   for v in evts for b, why, gap in visible_prefixes(v)]
    csv_of = {}   # sha of csv -> (evt id, excuse)
    copies_of = {}  # (Temp name, sha) -> (evt id, excuse)
    copies_by_name = {}  # Temp name -> [(t, bytes, evt id, excuse)]
    for t, data, vid, why in evt_whole + evt_excused:
        csv, copies = oracle.evt2csv(data)
        if csv is not None:
            csv_of.setdefault(sha(csv), (vid, why))
        for n, c in copies.items():
            if (n, sha(c)) not in copies_of or copies_of[(n, sha(c))][1] and not why:
                copies_of[(n, sha(c))] = (vid, why)
            copies_by_name.setdefault(n, []).append((t, c, vid, why))

    last_evt = evts[-1]

    counts = {"lif": 0, "csv": 0, "temp": 0}
    half_lif = empty_lif = bad_name = partial_csv = partial_temp = junk_lif = 0
    reopen_taken = {}

    def excused(kind, s, vid, why):
        report["excused"].append({"what": kind, "name": s["name"], "seen_at": s["rel"],
                                  "from_version": vid, "excuse": why, "evidence": s["file"]})
        if why == "reopen":
            reopen_taken[kind] = reopen_taken.get(kind, 0) + 1

    for s in seen:
        if s["dir"] == "csv":
            counts["csv"] += 1
            m = csv_of.get(s["sha"])
            if m is None:
                partial_csv += 1
                fault("Startlist.csv matching no whole start list", seen_at=s["rel"],
                      size=s["size"], evidence=s["file"])
            elif m[1]:
                excused("Startlist.csv", s, *m)
        elif s["dir"] == "work":
            counts["temp"] += 1
            m = copies_of.get((s["name"], s["sha"]))
            if m is None:
                partial_temp += 1
                fault("Temp copy matching no whole start list", name=s["name"], seen_at=s["rel"],
                      size=s["size"], evidence=s["file"])
            elif m[1]:
                excused("Temp copy", s, *m)

    # Camera versions, whole and unfinished-but-excusable, by race file name.
    cls = [v for v in versions if v["kind"] in ("cl", "junk")]
    cl_cands = []   # (name, t_visible, bytes, id, excuse, kind)
    for v in cls:
        cl_cands.append((v["name"], v["t_done"], v["bytes"], v["id"], None, v["kind"]))
        for b, why, gap in visible_prefixes(v):
            cl_cands.append((v["name"], v["t_start"], b, v["id"], why, v["kind"]))
    # Our own RaceIds must be the program's, or the camera names files nobody expects.
    for v in cls:
        if v["kind"] == "cl" and "Temp" + v["name"].split(".")[0] not in copies_by_name:
            fault("oracle: camera file named after a RaceId no start list gives", name=v["name"])
    lif_name_of = {}
    for c in cl_cands:
        outs = oracle.cl2lif(c[0], c[2], None)
        lif_name_of[(c[3], sha(c[2]))] = outs[0][0] if outs else None

    seen_temp = {}  # Temp name -> [(t, bytes)]
    for s in seen:
        if s["dir"] == "work":
            seen_temp.setdefault(s["name"], []).append((s["t"], s["bytes"]))

    def temp_candidates(race_file, t):
        name = "Temp" + race_file.split(".")[0]
        out, shas = [], set()
        seen_list = sorted(seen_temp.get(name, []), key=lambda x: (x[0] > t, abs(x[0] - t)))
        planned = sorted(copies_by_name.get(name, []), key=lambda x: (x[0] > t, abs(x[0] - t)))
        for _, b in seen_list:
            out.append(b)
        for _, b, vid, why in planned:
            out.append(b)
        out.append(None)
        res = []
        for b in out:
            k = sha(b) if b is not None else None
            if k not in shas:
                shas.add(k)
                res.append(b)
        return res

    def explain_lif(s):
        cands = [c for c in cl_cands if lif_name_of[(c[3], sha(c[2]))] == s["name"]
                 and c[1] <= s["t"] + 0.05]
        if not cands:
            cands = [c for c in cl_cands if c[1] <= s["t"] + 0.05]
        cands.sort(key=lambda c: (c[4] is not None, s["t"] - c[1]))
        for c in cands:
            for copy in temp_candidates(c[0], s["t"]):
                for n, b in oracle.cl2lif(c[0], c[2], copy):
                    if b == s["bytes"]:
                        return c, n
        return None, None

    delivered = {}  # camera version id -> first time a *.lif from it was seen
    for s in seen:
        if s["dir"] != "lif":
            continue
        counts["lif"] += 1
        if s["size"] == 0:
            empty_lif += 1
            fault("empty *.lif", name=s["name"], seen_at=s["rel"], evidence=s["file"])
            continue
        if s["name"][:-4].endswith(" ") or s["name"].startswith(" "):
            bad_name += 1
            fault("*.lif name with spaces around it", name=s["name"], seen_at=s["rel"])
        c, n = explain_lif(s)
        if c is None:
            half_lif += 1
            race_versions = [{"id": v["id"], "style": v["style"],
                              "start": round(v["t_start"] - t0, 3),
                              "done": round(v["t_done"] - t0, 3),
                              "pieces": [(p["end"], round(p["t_done"] - t0, 3),
                                          round(p.get("t_next", 0) - t0, 3) if "t_next" in p else None)
                                         for p in v["pieces"]]}
                             for v in cls if lif_name_of.get((v["id"], sha(v["bytes"]))) == s["name"]]
            fault("*.lif matching no whole camera version", name=s["name"], seen_at=s["rel"],
                  size=s["size"], evidence=s["file"], camera_versions=race_versions)
        elif c[5] == "junk":
            junk_lif += 1
            fault("*.lif converted from a junk file", name=s["name"], seen_at=s["rel"],
                  source=c[0], evidence=s["file"])
        elif c[4]:
            excused("*.lif", s, c[3], c[4])
        if c is not None and not c[4]:
            delivered[c[3]] = min(delivered.get(c[3], s["t"]), s["t"])
        if c is not None and n != s["name"]:
            fault("*.lif under another name than cl2lif gives", name=s["name"], expected=n,
                  seen_at=s["rel"])
    for kind, k in reopen_taken.items():
        if k > 1:
            fault(f"{kind}: {k} unfinished versions taken after a close and reopen "
                  "(the short time should be lost after the first)")

    # The end: every race's last version in LOGICA's folder, and the camera's list the last one.
    lost = dup = wrong = 0
    final_lif = {n: read_or_none(os.path.join(day.dirs["lif"], n))
                 for n in os.listdir(day.dirs["lif"]) if n.lower().endswith(".lif")}
    final_work = {n: read_or_none(os.path.join(day.dirs["work"], n))
                  for n in os.listdir(day.dirs["work"]) if n.startswith("Temp")}
    last_by_file = {}
    for v in cls:
        if v["kind"] == "cl":
            last_by_file[v["name"]] = v
    expected = {}
    for name, v in last_by_file.items():
        copy = final_work.get("Temp" + name.split(".")[0])
        outs = oracle.cl2lif(name, v["bytes"], copy)
        if not outs:
            lost += 1
            fault("last camera version converts to nothing", camera_file=name, version=v["id"])
            continue
        n, b = outs[0]
        expected[n] = (name, v, b)
        have = final_lif.get(n)
        if have is None:
            lost += 1
            fault("race lost: no *.lif at the end", camera_file=name, lif=n, version=v["id"],
                  written_done=round(v["t_done"] - t0, 3))
        elif have != b:
            wrong += 1
            older = [w["id"] for w in cls if w["name"] == name and
                     any(o[1] == have for o in oracle.cl2lif(name, w["bytes"], copy))]
            fault("race wrong at the end: *.lif is not its last version converted",
                  camera_file=name, lif=n, version=v["id"], matches_older_version=older,
                  written_done=round(v["t_done"] - t0, 3))
    for n in final_lif:
        if n not in expected:
            dup += 1
            fault("extra *.lif at the end", lif=n)
    final_csv = read_or_none(os.path.join(day.dirs["csv"], "Startlist.csv"))
    want_csv, want_copies = oracle.evt2csv(last_evt["bytes"])
    if final_csv != want_csv:
        wrong += 1
        fault("Startlist.csv at the end is not the last start list converted",
              matches=csv_of.get(sha(final_csv)) if final_csv else None,
              last_evt=last_evt["id"])
    for n, b in want_copies.items():
        if final_work.get(n) != b:
            wrong += 1
            fault("Temp copy at the end is not the last start list's", name=n)

    # How soon whole inputs reached the peer (not faults: a version replaced before it settled
    # need not arrive).
    cl_lat = sorted(delivered[v["id"]] - v["t_done"] for v in cls if v["id"] in delivered)
    csv_seen = sorted((s["t"], s["sha"]) for s in seen if s["dir"] == "csv")

    def csv_at(t):
        current = None
        for ts, h in csv_seen:
            if ts > t:
                break
            current = h
        return current

    evt_lat, evt_late = [], []
    for i, v in enumerate(evts):
        csv, _ = oracle.evt2csv(v["bytes"])
        if csv is None:
            continue
        h = sha(csv)
        deadline = evts[i + 1]["t_start"] if i + 1 < len(evts) else now()
        quiet = deadline - v["t_done"]
        fresh = [ts for ts, sh in csv_seen if sh == h and v["t_start"] <= ts <= deadline]
        if fresh:
            evt_lat.append(min(fresh) - v["t_done"])
        elif csv_at(v["t_done"]) == h:
            evt_lat.append(0.0)  # the camera had that list already
        if quiet >= 5.0 and csv_at(deadline) != h:
            evt_late.append({"evt_version": v["id"], "done": round(v["t_done"] - t0, 3),
                             "quiet_s": round(quiet, 1)})
    # A camera version left alone long enough must reach LOGICA before the next one is written.
    cl_late = []
    for i, v in enumerate(cls):
        if v["kind"] != "cl":
            continue
        nxt = [w["t_start"] for w in cls[i + 1:] if w["name"] == v["name"]]
        deadline = min(nxt) if nxt else now()
        quiet = deadline - v["t_done"]
        if quiet >= 20.0 and delivered.get(v["id"], deadline + 1) > deadline:
            cl_late.append({"camera_version": v["id"], "file": v["name"],
                            "done": round(v["t_done"] - t0, 3), "quiet_s": round(quiet, 1)})
            fault("camera version left alone 20 s and more, not in LOGICA's folder meanwhile",
                  **cl_late[-1])
    report["start lists left alone 5 s and more, not delivered meanwhile"] = evt_late

    def spread(xs):
        if not xs:
            return "-"
        xs = sorted(xs)
        return f"median {xs[len(xs) // 2]:.2f} s, max {xs[-1]:.2f} s"

    report["table"] = {
        "camera versions written": sum(1 for v in cls if v["kind"] == "cl"),
        "start-list saves": len(evts),
        "versions seen (lif / Startlist.csv / Temp)":
            f"{counts['lif']} / {counts['csv']} / {counts['temp']}",
        "half races visible to LOGICA": half_lif,
        "junk converted": junk_lif,
        "empty lif": empty_lif,
        "lif names with spaces": bad_name,
        "partial Startlist.csv": partial_csv,
        "partial Temp copies": partial_temp,
        "excused unfinished versions taken": len(report["excused"]),
        "lost / duplicated / wrong at the end": f"{lost} / {dup} / {wrong}",
        "camera versions reaching LOGICA": f"{len(cl_lat)} ({spread(cl_lat)})",
        "start lists reaching the camera": f"{len(evt_lat)} ({spread(evt_lat)})",
        "start lists quiet 5 s+ not delivered": len(evt_late),
        "oracle conversions run": oracle.runs,
    }
    return report


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--races", type=int, default=40)
    ap.add_argument("--minutes", type=float, default=4.0, help="wall-time budget")
    ap.add_argument("--cli", default="passerelle-cli")
    ap.add_argument("--no-notify", action="store_true",
                    help="no inotify for the watch (LD_PRELOAD shim): it must poll")
    ap.add_argument("--keep", action="store_true", help="keep the run's folder even when clean")
    ap.add_argument("--poll-ms", type=float, default=4.0)
    ap.add_argument("--plant-fault", action="store_true",
                    help="check of the checker: half of a *.lif is put in place mid-day")
    args = ap.parse_args()
    args.cli = shutil.which(args.cli) or args.cli

    base = tempfile.mkdtemp(prefix=f"hostile-day-{args.seed}-")
    os.chmod(base, 0o755)
    day = Day(args, base)
    for k in ("cam", "meeting"):
        os.chmod(day.dirs[k], 0o755)
    preload = compile_shim(base) if args.no_notify else None
    print(f"graine {args.seed}, {args.races} courses, dossier {base}"
          + (", sans notifications" if args.no_notify else ""), flush=True)

    day.make_races()
    # The list LOGICA has published before the watch starts.
    races = [r.copy() for r in day.listed(0.0)]
    write_file(day.meeting, "meeting.evt", evt_bytes(races), "whole", day.rng, day.journal,
               day.writes, "evt")
    day.snapshot = races

    stop = multiprocessing.Event()
    seen_log = os.path.join(base, "seen.jsonl")
    folders = [("lif", day.dirs["lif"], lambda n: n.lower().endswith(".lif") and not n.startswith("~")),
               ("csv", day.dirs["csv"], lambda n: n == "Startlist.csv"),
               ("work", day.dirs["work"], lambda n: n.startswith("Temp"))]
    rec = multiprocessing.Process(target=recorder, args=(folders, day.dirs["seen"], seen_log, stop,
                                                         args.poll_ms / 1000))
    rec.start()
    watch, uid = start_watch(day, args, preload)
    day.journal(f"watch lancé (pid {watch.pid})")
    time.sleep(1.5)
    inotify = watch_uses_inotify(watch.pid)
    day.journal(f"watch avec inotify : {inotify}")

    threads = [threading.Thread(target=day.logica), threading.Thread(target=day.camera),
               threading.Thread(target=day.disturb, args=(uid,))]
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    last_write = max(v["t_done"] for v in day.writes.versions)
    day.journal("dernière écriture ; attente calme")
    time.sleep(max(0.0, last_write + QUIET_S - now()))
    stop.set()
    rec.join()
    alive = watch.poll() is None
    watch.send_signal(signal.SIGINT)
    try:
        watch.wait(timeout=10)
    except subprocess.TimeoutExpired:
        watch.kill()
        watch.wait()
    day.journal(f"watch arrêté (code {watch.returncode})")
    wall = now() - day.t0

    oracle = Oracle(args.cli, day.dirs["scratch"])
    report = judge(day, seen_log, oracle)
    if not alive:
        report["faults"].append({"fault": "watch ended before the end of the day",
                                 "code": watch.returncode})
    if inotify == args.no_notify:
        report["faults"].append({"fault": "setup: the watch's notifications are not as asked",
                                 "inotify_in_use": inotify})
    report["inotify_in_use"] = inotify
    report["disturbances"] = day.disturbances
    report["args"] = vars(args)
    report["wall_s"] = round(wall, 1)
    report["t0_monotonic"] = day.t0
    with open(os.path.join(base, "report.json"), "w") as f:
        json.dump(report, f, indent=1, ensure_ascii=False)

    print(f"{'':2}{'day (s)':<44}{wall:.0f} (+ oracle {now() - day.t0 - wall:.0f}), "
          f"inotify {'on' if inotify else 'off'}")
    for k, v in report["table"].items():
        print(f"  {k:<44}{v}")
    for d in day.disturbances:
        print(f"  {d[0]:<44}{d[1]:.1f} s -> {d[2]:.1f} s {d[3] if len(d) > 3 else ''}")
    faults = report["faults"]
    print(f"  {'FAULTS':<44}{len(faults)}")
    for fl in faults[:20]:
        print("   - " + json.dumps({k: v for k, v in fl.items() if k != "camera_versions"},
                                   ensure_ascii=False))
    if faults or args.keep:
        print(f"preuves gardées dans {base} (report.json, events.log, seen/, written/, watch.out)")
    else:
        shutil.rmtree(base, ignore_errors=True)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
