#!/usr/bin/env python3
"""Cuts the fuzz seed corpora out of the transport streams in tests/data and
writes the hand-built edge cases next to them: python3 fuzz/make_seed_corpus.py
from the project root. Each seed stays small; the fuzzers grow the rest."""
import os
import struct

DATA = os.path.join(os.path.dirname(__file__), '..', 'tests', 'data')
TELETEXT = os.path.join(os.path.dirname(__file__), '..', '..', 'shared', 'fixtures', 'teletext')
CORPUS = os.path.join(os.path.dirname(__file__), 'corpus')

# file, packet size, offset of the first sync byte, PMT PID, subtitle PIDs
FIXTURES = [
    ('h264_mp2_ac3_dvbsub.ts', 188, 0, 0x1000, [0x103]),
    ('mpeg2_ac3desc_2subs.ts', 188, 0, 0x1000, [0x102, 0x103]),
    ('mpeg2_latm_dvbsub_192.ts', 192, 4, 0x100, [0x1E3]),
    ('mpeg2_latm_dvbsub_204.ts', 204, 0, 0x1000, [0x1E3]),
    ('mpeg2_latm_dvbsub_208.ts', 208, 0, 0x1000, [0x1E3]),
]


def packets(name, size, start, folder=DATA):
    """(file bytes of the packet as framed in the file, the same bytes from
    its sync byte on, PID, the 188-byte packet) for each packet of a fixture."""
    data = open(os.path.join(folder, name), 'rb').read()
    for sync in range(start, len(data) - size + start + 1, size):
        packet = data[sync:sync + 188]
        yield (data[sync - start:sync - start + size], data[sync:sync + size],
               ((packet[1] & 0x1F) << 8) | packet[2], packet)


def write(target, name, payload):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as out:
        out.write(payload)


def record(payload):
    return struct.pack('>H', len(payload)) + payload


def pes_packets(name, size, start, pid, folder=DATA):
    """The PES data (after the PES header) of each complete PES packet of pid."""
    current = None
    for _, _, packet_pid, packet in packets(name, size, start, folder):
        if packet_pid != pid or not packet[3] & 0x10:
            continue
        payload_start = 4 + (1 + packet[4] if packet[3] & 0x20 else 0)
        payload = packet[payload_start:]
        if packet[1] & 0x40:
            if current is not None:
                yield current
            current = payload[9 + payload[8]:]
        elif current is not None:
            current += payload
    if current is not None:
        yield current


def page_ids(pes):
    """The page_id of the first segment, used as the composition page id."""
    return struct.unpack('>H', pes[4:6])[0] if len(pes) >= 6 and pes[2] == 0x0F else 1


def decoder_seeds():
    for name, size, start, _, pids in FIXTURES[:2]:
        for pid in pids:
            pes = list(pes_packets(name, size, start, pid))[:4]
            page = page_ids(pes[0])
            write('decoder', '%s_%x' % (name[:-3], pid),
                  struct.pack('>HH', page, page) + b''.join(record(p) for p in pes))


def segment(kind, page, body):
    return bytes([0x0F, kind]) + struct.pack('>HH', page, len(body)) + body


# Map tables, 8-, 4- and 2-bit lines full at 20 pixels, a stray byte.
PIXEL_DATA_TOP = (b'\x20\x12\x34' + b'\x21\x05\x06\x07\x08' + b'\x22' + bytes(range(10, 26)) +
                  b'\x12\x00\x94\x01\x00\xf0' + b'\x55' + b'\x11\x0e\xb3\xf0' + b'\x10\x0a\x20\xf0' +
                  b'\x12\x02\x01\x00\x83\x01\x00\x00\xf0')


def decoder_edge_cases():
    head = b'\x20\x00'
    eods = segment(0x80, 1, b'')
    cases = {
        # display definition of 65536 x 65536 pixels, with a display window
        'display_65536': segment(0x14, 1, b'\x08\xff\xff\xff\xff' + b'\x00\x00\xff\xff\x00\x00\xff\xff'),
        # the largest accepted display, then a region as large as the field allows
        'display_4096_region_65535': segment(0x14, 1, b'\x00\x0f\xff\x0f\xff') +
        segment(0x10, 1, b'\x05\x04' + b'\x01\x00\x00\x00\x00\x00') +
        segment(0x11, 1, b'\x01\x08\xff\xff\xff\xff\x6c\x00\x00\x00'),
        # segment_length beyond the data
        'truncated_segment': segment(0x10, 1, b'\x05\x04')[:4] + b'\xff\xff',
        # object data whose field lengths point past the segment
        'object_lengths_past_end': segment(0x13, 1, b'\x00\x01\x00\xff\xff\xff\xff' + b'\x10\x00\x00'),
        # an object in a 20-pixel region with the non-modifying colour: map
        # tables, lines that end at the width (00 F0, no end code), a stray
        # byte, and a bottom field cut by the segment's end
        'pixel_data_damage': segment(0x10, 1, b'\x05\x04' + b'\x01\x00\x00\x00\x00\x00') +
        segment(0x11, 1, b'\x01\x18\x00\x14\x00\x0a\x6c\x05\x09\x00' + b'\x00\x01\x00\x00\xf0\x00') +
        segment(0x13, 1, b'\x00\x01\x02\x00\x31\x00\x40' + PIXEL_DATA_TOP + b'\x12\x00\x94\x02\xf0\x12\x00'),
    }
    for name, body in cases.items():
        write('decoder', name, struct.pack('>HH', 1, 1) + record(head + body + eods))


def payload_seeds():
    # (fixture index, PID, stream type choice of payload_fuzzer.cpp)
    choices = [(0, 0x100, 2), (1, 0x100, 1), (0, 0x101, 3), (0, 0x102, 5), (1, 0x101, 6), (3, 0x1E2, 7)]
    for index, pid, choice in choices:
        name, size, start, _, _ = FIXTURES[index]
        picked = [p for _, _, packet_pid, p in packets(name, size, start) if packet_pid == pid][:16]
        write('payload', '%s_%x' % (name[:-3], pid), bytes([choice, 0]) + b''.join(picked))


def catalogue_seeds():
    for index, (name, size, start, _, _) in enumerate(FIXTURES):
        framed = [aligned for _, aligned, _, _ in packets(name, size, start)][:40]
        chunk = b''.join(framed)
        first, second = chunk[:len(chunk) // 2 // size * size], chunk[len(chunk) // 2 // size * size:]
        write('catalogue', name[:-3], bytes([index & 3, index % 4]) + record(first) + record(second))


def ts_packet(pid, payload, start=True, adaptation=None, counter=0):
    """One 188-byte transport packet; the payload is cut or stuffed to fit."""
    header = bytes([0x47, (0x40 if start else 0) | pid >> 8, pid & 0xFF])
    if adaptation is None:
        return header + bytes([0x10 | counter]) + (payload + b'\xff' * 184)[:184]
    body = bytes([len(adaptation)]) + adaptation
    return header + bytes([0x30 | counter]) + (body + payload + b'\xff' * 184)[:184]


def section_packets(pid, section):
    """section after pointer_field 0, cut into packets of pid."""
    data = b'\x00' + section
    return b''.join(ts_packet(pid, data[i:i + 184], i == 0, counter=(i // 184) & 15)
                    for i in range(0, len(data), 184))


def catalogue_edge_cases():
    cases = {
        # pointer_field past the end of the packet
        'pointer_field_255': ts_packet(0, b'\xff\x00\xb0\x0d'),
        # a PAT of section_length 4095 spread over 23 packets
        'pat_section_4095': section_packets(0, b'\x00\xbf\xff\x00\x01\xc1\x00\x00' +
                                            b'\x00\x01\xe1\x00' * 1022),
        # adaptation_field_length 183 and 255 on the PAT PID
        'adaptation_field_lengths': ts_packet(0, b'', True, b'\x00' * 183) +
        b'\x47\x40\x00\x30\xff' + b'\x00' * 183,
    }
    for name, chunk in cases.items():
        write('catalogue', name, bytes([1, 0]) + record(chunk))


def payload_edge_cases():
    cases = {
        # PES_header_data_length 255 and a PES_packet_length of 65535
        'pes_header_length_255': (2, ts_packet(0x100, b'\x00\x00\x01\xe0\xff\xff\x80\x80\xff')),
        # an H.264 SPS whose exp-Golomb codes run past the packet
        'h264_sps_cut': (2, ts_packet(0x100, b'\x00\x00\x01\xe0\x00\x00\x80\x00\x00' +
                                      b'\x00\x00\x00\x01\x67\x64\x00\x28' + b'\x00' * 160)),
        # an AC-3 sync frame at the very end of the packet
        'ac3_sync_at_end': (5, ts_packet(0x100, b'\x00\x00\x01\xbd\x00\x00\x80\x00\x00' +
                                         b'\xff' * 173 + b'\x0b\x77')),
    }
    for name, (choice, packet) in cases.items():
        write('payload', name, bytes([choice, 0]) + packet)


def host_path_seeds():
    teletext = [(name, 188, 0, 0x100, [0x101], TELETEXT) for name in ('ttx_eng_888.ts', 'ttx_fra_888.ts')]
    for name, size, start, pmt, pids, folder in [f + (DATA,) for f in FIXTURES] + teletext:
        kept, tables = [], {0: 0, 0x11: 0, pmt: 0}
        for framed, _, pid, _ in packets(name, size, start, folder):
            if pid in tables and tables[pid] < 2:
                tables[pid] += 1
                kept.append(framed)
            elif pid in pids and len(kept) < 60:
                kept.append(framed)
        # first byte even: the fuzzer repeats the rest into a file long enough to scan
        write('host_path', name[:-3], b'\x00' + b''.join(kept))


def pes_start(packet):
    """Offset of the PES header in a packet that starts one, else None."""
    if not packet[1] & 0x40 or not packet[3] & 0x10:
        return None
    start = 4 + (1 + packet[4] if packet[3] & 0x20 else 0)
    return start if packet[start:start + 3] == b'\x00\x00\x01' and start + 19 <= 188 else None


def time_stamp(prefix, value):
    return bytes([prefix << 4 | (value >> 29) & 0x0E | 1, (value >> 22) & 0xFF, (value >> 14) & 0xFE | 1,
                  (value >> 7) & 0xFF, (value << 1) & 0xFE | 1])


def read_time_stamp(field):
    return ((field[0] & 0x0E) << 29 | field[1] << 22 | (field[2] >> 1) << 15 | field[3] << 7 | field[4] >> 1)


def with_times(framed, step):
    """framed (188 bytes) with step(pts) for its PTS and DTS, when it starts a PES."""
    start = pes_start(framed)
    if start is None or not framed[start + 7] & 0x80:
        return framed
    out = bytearray(framed)
    fields = [start + 9] + ([start + 14] if framed[start + 7] & 0x40 else [])
    for at in fields:
        out[at:at + 5] = time_stamp(framed[at] >> 4, step(read_time_stamp(framed[at:at + 5])) % (1 << 33))
    return bytes(out)


def pcr_discontinuity(pid, pcr):
    """An adaptation-only packet of pid: discontinuity_indicator and a PCR."""
    base = pcr % (1 << 33)
    field = bytes([0x90]) + struct.pack('>IH', base >> 1, (base & 1) << 15 | 0x7E00)
    return ts_packet(pid, b'', False, field + b'\xff' * (183 - len(field)))[:188]


def timeline_seeds():
    # PAT, PMT, the PES starts of every stream and the subtitle packets of the
    # first fixture, with their time stamps moved so that the recording's
    # timeline must fold a 33-bit wrap, splices back and forward, and a PCR
    # discontinuity.
    name, size, start, pmt, pids = FIXTURES[0]
    kept, tables, pcr_pid = [], {0: 0, 0x11: 0, pmt: 0}, None
    for framed, _, pid, packet in packets(name, size, start):
        if pid == pmt and packet[1] & 0x40 and pcr_pid is None:
            section = packet[5 + packet[4]:]
            pcr_pid = (section[8] & 0x1F) << 8 | section[9]
        if pid in tables and tables[pid] < 2:
            tables[pid] += 1
            kept.append((pid, framed))
        elif (pid in pids or pes_start(packet) is not None) and len(kept) < 120:
            kept.append((pid, framed))
    first = next(read_time_stamp(f[s + 9:s + 14]) for _, f in kept
                 for s in [pes_start(f)] if s is not None and f[s + 7] & 0x80)
    third = len(kept) // 3

    def moved(shifts, discontinuity=False):
        out = []
        for index, (pid, framed) in enumerate(kept):
            shift = shifts[min(index // third, len(shifts) - 1)]
            if discontinuity and index == third and pcr_pid is not None:
                out.append(pcr_discontinuity(pcr_pid, first + shift))
            out.append(with_times(framed, lambda pts: pts + shift))
        return b'\x00' + b''.join(out)

    wrap = (1 << 33) - first - 90000
    write('host_path', 'timeline_pts_wrap', moved([wrap]))
    write('host_path', 'timeline_splices', moved([0, 30 * 90000, 10 * 90000]))
    write('host_path', 'timeline_pcr_discontinuity', moved([0, -600 * 90000, -600 * 90000], True))


def teletext_seeds():
    # pages 888 and 777 registered, then the first PES packets of page 888
    for name in ('ttx_eng_888.ts', 'ttx_fra_888.ts'):
        pes = list(pes_packets(name, 188, 0, 0x101, TELETEXT))[:4]
        write('teletext', name[:-3], b'\x00\x88\x07\x77' + b''.join(record(p) for p in pes))
    first = next(pes_packets('ttx_eng_888.ts', 188, 0, 0x101, TELETEXT))
    # the last data unit cut short, a reset, then the packet again whole
    write('teletext', 'unit_cut_short', b'\x00\x88\x00\xff' + record(first[:-20]) + record(b'') + record(first))


if __name__ == '__main__':
    decoder_seeds()
    decoder_edge_cases()
    payload_seeds()
    payload_edge_cases()
    catalogue_seeds()
    catalogue_edge_cases()
    host_path_seeds()
    timeline_seeds()
    teletext_seeds()
