#!/usr/bin/env python3
"""Writes the whole-program target's seeds that set up a folder (fuzz/corpus/program/folder_*).

Each is an input as fuzz/program.cpp reads it with the high bit of its first byte set: the
folder's header, "scores", the archive, the rounds of a save made before the run, and the keys.
Run it from anywhere; it rewrites only the seeds it names.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "program")

F1, F2, F3, F4, F5 = b"\x00;", b"\x00<", b"\x00=", b"\x00>", b"\x00?"
ALT_Q, ALT_F10 = b"\x00\x10", b"\x00q"

# Three rounds, then the empty slots, as storing writes them.
EMPTY = b"1980 88 88 190  0.0  0 50.99\n"
SCORES = (b"1996  8  2 92  71.3  128 18.27\n1996  7  4 79  70.5  121  7.94\n"
          b"1996  6 15 85  72.0  113 13.00\n" + EMPTY * 17)
ARCHIVE = (b"date,holes,score,rating,slope,pcc\r\n2024-03-05,9,44,35.5,120,0\r\n"
           b"1996-08-02,18,92,71.3,128,0\r\n1990-01-02,18,95,72.0,130,0\r\n")

BATCH = F2 + b"1/1/97 88 71.0 125\r" + F1 + F2
CHANGE = F4 + b"2\r" + F4 + b"7/5/96 80 70.5 121\r" + F1
ERASE = F5 + ALT_F10
RETRIES = F1 * 4

PRIOR = {"none": 0, "whole": 1, "cut_before_archive": 2, "cut_before_scores": 3}
JOURNAL = {"as_left": 0, "damaged": 1, "foreign": 2, "directory": 3, "link": 4, "fifo": 5, "earlier": 6,
           "removed": 7}


def seed(prior="none", journal="as_left", archive_first=False, scores_edited=False, archive_edited=False,
         rounds=0, second_run=None, backups=False, other=0, other_at=0, fail_from=0, fail_mask=0, errnos=0,
         keys=b"", scores=SCORES, archive=ARCHIVE, printer_refuses=False):
    first = 0x80 | (0x40 if printer_refuses else 0)
    a = PRIOR[prior] | JOURNAL[journal] << 2 | archive_first << 5 | scores_edited << 6 | archive_edited << 7
    b = rounds | (second_run is not None) << 3 | backups << 4 | other << 5
    out = bytes([first, a, b, other_at, fail_from]) + struct.pack("<H", fail_mask) + bytes([errnos])
    out += struct.pack("<H", len(scores)) + scores + struct.pack("<H", len(archive)) + archive
    out += bytes(k for n in range(rounds) for k in (0x10 + 9 * n, 40 + 7 * n))
    if second_run is not None:
        out += struct.pack("<H", len(keys)) + keys + second_run
    else:
        out += keys
    return out


SEEDS = {
    "folder_cut_short_before_scores_then_batch": seed(prior="cut_before_scores", rounds=2, keys=BATCH + ALT_Q),
    "folder_cut_short_before_archive_then_change": seed(prior="cut_before_archive", rounds=1, keys=CHANGE + ALT_Q),
    "folder_damaged_journal_then_batch": seed(prior="whole", journal="damaged", rounds=2, keys=BATCH + ALT_Q),
    "folder_foreign_journal_and_backups": seed(journal="foreign", backups=True, archive_first=True,
                                               keys=BATCH + ALT_Q),
    "folder_journal_directory_then_erase": seed(prior="whole", journal="directory", rounds=1, keys=ERASE + ALT_Q),
    "folder_journal_link_then_batch": seed(journal="link", keys=BATCH + ALT_Q),
    "folder_journal_fifo_then_change": seed(prior="whole", journal="fifo", rounds=1, keys=CHANGE + ALT_Q),
    "folder_earlier_journal": seed(journal="earlier", archive_first=True, keys=BATCH + ALT_Q),
    "folder_hand_edits_in_both_files": seed(prior="whole", rounds=3, scores_edited=True, archive_edited=True,
                                            keys=CHANGE + ALT_Q),
    "folder_other_program_between_keys": seed(prior="whole", rounds=2, other=4, other_at=6, keys=BATCH + ALT_Q),
    "folder_two_runs_archive_rename_fails": seed(prior="whole", rounds=1, fail_from=2, fail_mask=0x0004,
                                                 keys=BATCH + F3 + ALT_Q, second_run=BATCH + ALT_Q),
    "folder_every_write_fails_and_is_retried": seed(prior="whole", rounds=2, fail_from=0, fail_mask=0x5555,
                                                    errnos=3, keys=BATCH + RETRIES + ALT_Q),
    # The save's third file fails: the archive holds the batch, "scores" does not, and F1 writes
    # it without adding the batch again.
    "folder_scores_write_fails_then_retried": seed(prior="whole", rounds=2, fail_from=8, fail_mask=0x0001,
                                                   keys=BATCH + F1 * 3 + ALT_Q),
    "folder_erase_backup_link_fails": seed(prior="whole", rounds=2, fail_from=0, fail_mask=0x0003, errnos=1,
                                           keys=ERASE + RETRIES + ALT_Q),
}

if __name__ == "__main__":
    for name, data in SEEDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
