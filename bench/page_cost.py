#!/usr/bin/env python3
"""What the common script costs a visitor: headless Chromium with the CPU slowed 4 times (a cheap phone).

Prints the time from navigation (from a blank page, the browser warm) to the first contentful paint of a calendar
page with 2,000 rules of every kind plus the national rule against the same page with no rules and without the
script (what the browser itself takes), the literal's and the call's share, one month's rendering with 10,000 rules and one
daily countdown tick (a replan) with 2,000 closed-day rules, for js/pelmora.js and for an older script given as a
git revision, and the gzip -9 size of both. Asserts nothing.

    bench/page_cost.py [--old REVISION] [--runs N]

Needs chromium (installed with apt-get when missing, through sudo when not root; skipped when that fails).
"""
import argparse, base64, gzip, json, os, random, shutil, socket, statistics, struct, subprocess, sys, tempfile
import time, urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Cdp:
    """Just enough of a websocket client for the DevTools protocol (text frames, client-masked)."""

    def __init__(self, url):
        host, rest = url[len('ws://'):].split('/', 1)
        name, port = host.split(':')
        self.sock = socket.create_connection((name, int(port)))
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(('GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n'
                           'Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n' % (rest, host, key)).encode())
        head = b''
        while b'\r\n\r\n' not in head:
            head += self.sock.recv(1)
        self.next_id = 0
        self.events = []

    def _read(self, n):
        data = b''
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise EOFError('browser closed the connection')
            data += chunk
        return data

    def _frame(self):
        message = b''
        while True:
            b0, b1 = self._read(2)
            size = b1 & 0x7f
            if size == 126:
                size = struct.unpack('>H', self._read(2))[0]
            elif size == 127:
                size = struct.unpack('>Q', self._read(8))[0]
            message += self._read(size)
            if b0 & 0x80:
                return json.loads(message)

    def call(self, method, **params):
        self.next_id += 1
        data = json.dumps({'id': self.next_id, 'method': method, 'params': params}).encode()
        mask = os.urandom(4)
        size = len(data)
        head = bytes([0x81]) + (bytes([0x80 | size]) if size < 126 else
                                bytes([0xfe]) + struct.pack('>H', size) if size < 65536 else
                                bytes([0xff]) + struct.pack('>Q', size))
        self.sock.sendall(head + mask + bytes(c ^ mask[i % 4] for i, c in enumerate(data)))
        while True:
            reply = self._frame()
            if reply.get('id') == self.next_id:
                if 'error' in reply:
                    raise RuntimeError(reply['error'])
                return reply.get('result', {})
            self.events.append(reply)

    def wait_event(self, method):
        while True:
            for i, event in enumerate(self.events):
                if event.get('method') == method:
                    return self.events.pop(i)
            self.events.append(self._frame())

    def evaluate(self, expression):
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=True)
        if 'exceptionDetails' in result:
            raise RuntimeError(result['exceptionDetails'])
        return result['result'].get('value')


def gzip_size(data):
    # gzip's own deflate when there, as a web server's gzip -9 would give it.
    if shutil.which('gzip'):
        return len(subprocess.run(['gzip', '-9', '-c'], input=data, capture_output=True, check=True).stdout)
    return len(gzip.compress(data, 9, mtime=0))


def find_chromium():
    for name in ('chromium', 'chromium-browser', 'google-chrome'):
        if shutil.which(name):
            return shutil.which(name)
    command = ['apt-get', 'install', '-y', 'chromium']
    if os.geteuid() != 0:
        command = ['sudo', '-n'] + command
    print('chromium is missing; trying: ' + ' '.join(command))
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return shutil.which('chromium')


def rules(count, seed=1):
    """Closed-day rules of every kind and kind of day, as the generators write them."""
    rnd = random.Random(seed)
    out = []
    for i in range(count):
        shape = i % 4
        if shape == 0:
            rule = '{year:%d,month:%d,day:%d' % (rnd.randint(2026, 2028), rnd.randint(1, 12), rnd.randint(1, 28))
        elif shape == 1:
            rule = '{month:%d,day:%d' % (rnd.randint(1, 12), rnd.randint(1, 28))
        elif shape == 2:
            rule = '{dayOfWeek:%d' % rnd.randint(0, 6)
        else:
            rule = '{dayOfWeek:%d,week:%d' % (rnd.randint(0, 6), rnd.randint(1, 5))
        kind = i % 3
        rule += ['', ",kind:'noship'", ",kind:'short',time:[%d,0]" % rnd.randint(10, 15)][kind]
        out.append(rule + (",name:'rule %d'}" % i if i % 2 else '}'))
    return out


def closed_rules(count, seed=2):
    rnd = random.Random(seed)
    return ['{year:%d,month:%d,day:%d}' % (rnd.randint(2026, 2028), rnd.randint(1, 12), rnd.randint(1, 28))
            for _ in range(count)]


# The caption as the generated pages write it: the Japanese font is needed with rules and without.
CALENDAR = ('<table><thead><tr><td><span id="year"></span>\u5e74<span id="month"></span>\u6708</td></tr></thead>'
            '<tbody id="days"><tr><td>JavaScript</td></tr></tbody></table>')


def calendar_page(holidays, script=True):
    """The literal is evaluated apart from the call, so that the page's own data and the script's work are told apart."""
    head = '<script src="pelmora.js"></script>' if script else ''
    call = ('<script>var t0 = performance.now(), holidays = [%s], t1 = performance.now(), calendar = '
            'PELMORA.Quorvel({html:{year:"year",month:"month",days:"days"},holidays:holidays,'
            'exceptions:[{year:2027,month:1,day:13}],options:{names:true}}).run();'
            'var literalTime = t1 - t0, callTime = performance.now() - t1;</script>' % ','.join(holidays or [' ']))
    return ('<!DOCTYPE html><html><head><meta charset="utf-8">' + head + '</head><body>' + CALENDAR +
            (call if script else '') + '</body></html>')


def countdown_page(holidays):
    return ('<!DOCTYPE html><html><head><meta charset="utf-8"><script src="pelmora.js"></script></head><body>'
            '<div id="root"></div><script>var countdown = Zentick({period:[2026,1,5,14,0],nodeid:{hour:"h",'
            'min:"m",sec:"s"},html:{root:"root",before:\'<b id="h"></b>:<b id="m"></b>:<b id="s"></b>\','
            'after:\'<b id="h"></b>:<b id="m"></b>:<b id="s"></b>\',timetext:[]},'
            'repeat:{daily:true,holidays:[%s],exceptions:[]}});</script></body></html>' % ','.join(holidays))


MONTH_COST = ('(function () { var t0 = performance.now(), n = 0;'
              ' do { calendar.show(2027, 1 + n %% 12); n++; } while (performance.now() - t0 < %d);'
              ' return (performance.now() - t0) / n; })()')
TICK_COST = ('(function () { var t0 = performance.now(), n = 0;'
             ' do { countdown.plan = null; countdown.tick(); n++; } while (performance.now() - t0 < 300);'
             ' return (performance.now() - t0) / n; })()')
FIRST_PAINT = ('new Promise(function (done) { (function wait() {'
               ' var p = performance.getEntriesByName("first-contentful-paint")[0];'
               ' if (p) done(p.startTime); else setTimeout(wait, 20); })(); })')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--old', default='c5bcb54', help='git revision of the script to compare with')
    parser.add_argument('--runs', type=int, default=7, help='page loads per figure (the median is printed)')
    args = parser.parse_args()

    current = open(os.path.join(ROOT, 'js', 'pelmora.js'), 'rb').read()
    try:
        old = subprocess.run(['git', '-C', ROOT, 'show', args.old + ':js/pelmora.js'], check=True,
                             capture_output=True).stdout
    except (OSError, subprocess.CalledProcessError):
        old = None
    print('gzip -9 of js/pelmora.js: %d bytes%s' % (gzip_size(current),
          '' if old is None else ' (%s: %d bytes)' % (args.old, gzip_size(old))))

    browser = find_chromium()
    if not browser:
        print('skipped: no chromium to run the pages in')
        return 0
    work = tempfile.mkdtemp(prefix='pelmora-bench-')
    process = subprocess.Popen([browser, '--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
                                '--remote-debugging-port=0', '--user-data-dir=' + os.path.join(work, 'profile'),
                                'about:blank'], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        port_file = os.path.join(work, 'profile', 'DevToolsActivePort')
        for _ in range(200):
            if os.path.exists(port_file) and open(port_file).read().count('\n') >= 1:
                break
            time.sleep(0.05)
        port = open(port_file).read().split('\n')[0]
        pages = json.load(urllib.request.urlopen('http://127.0.0.1:%s/json/list' % port))
        cdp = Cdp([p for p in pages if p['type'] == 'page'][0]['webSocketDebuggerUrl'])
        cdp.call('Page.enable')
        cdp.call('Performance.enable')
        cdp.call('Emulation.setCPUThrottlingRate', rate=4)

        blank = os.path.join(work, 'blank.html')
        open(blank, 'w').write('<!DOCTYPE html><title>-</title>')

        def load(script, html, name):
            folder = os.path.join(work, name)
            path = os.path.join(folder, 'page.html')
            if not os.path.exists(path):
                os.makedirs(folder)
                open(os.path.join(folder, 'pelmora.js'), 'wb').write(script)
                open(path, 'w', encoding='utf-8').write(html)
            # From a blank page of the same origin: the renderer stays warm, and the teardown of the page before
            # (13 ms for a calendar) is not counted. about:blank would start a new renderer each time.
            cdp.call('Page.navigate', url='file://' + blank)
            cdp.wait_event('Page.loadEventFired')
            before = busy()
            cdp.call('Page.navigate', url='file://' + path)
            cdp.wait_event('Page.loadEventFired')
            return before

        def busy():
            # The renderer's main thread at work, in ms: script, style and layout. Less moved than the first paint
            # by other work on the machine.
            metrics = {m['name']: m['value'] for m in cdp.call('Performance.getMetrics')['metrics']}
            return [1000 * metrics['ScriptDuration'], 1000 * (metrics['RecalcStyleDuration'] + metrics['LayoutDuration'])]

        def first_paint(pages):
            """Loads taken in turn, so that the machine's other work falls on every page alike; per page the
            medians of first paint, document read, literal, call and the main thread's work (script, style and
            layout) up to the first paint, then the fastest first paint."""
            figures = [[] for _ in pages]
            for _ in range(args.runs):
                for i, (script, html, name) in enumerate(pages):
                    before = load(script, html, name)
                    paint = cdp.evaluate(FIRST_PAINT)
                    work = [b - a for a, b in zip(before, busy())]
                    figures[i].append([paint] + cdp.evaluate(
                        '[performance.getEntriesByType("navigation")[0].responseEnd,'
                        ' typeof literalTime === "number" ? literalTime : 0,'
                        ' typeof callTime === "number" ? callTime : 0]') + work)
            return [[statistics.median(column) for column in zip(*rows)] + [min(r[0] for r in rows)]
                    for rows in figures]

        every_kind = rules(2000) + ['{national:true}']
        scripts = [('js/pelmora.js', current)] + ([(args.old, old)] if old else [])
        print('CPU slowed 4 times; medians of %d loads' % args.runs)
        for n, (label, script) in enumerate(scripts):
            print(label + ':')
            floor, bare, full = first_paint([(script, calendar_page([], False), 'floor%d' % n),
                                             (script, calendar_page([]), 'bare%d' % n),
                                             (script, calendar_page(every_kind), 'full%d' % n)])
            print('  first paint of the calendar: %.1f ms with 2,000 rules of every kind and the national rule, '
                  '%.1f ms with none (%.2fx, %.1f ms more); fastest %.1f and %.1f ms'
                  % (full[0], bare[0], full[0] / bare[0], full[0] - bare[0], full[6], bare[6]))
            print('  without the script %.1f ms (fastest %.1f ms), the document read after %.1f ms'
                  % (floor[0], floor[6], floor[1]))
            print('  of which the literal %.1f ms, the call (index and first month) %.1f ms; with none the call %.1f ms'
                  % (full[2], full[3], bare[3]))
            print('  main thread: script %.1f ms, style and layout %.1f ms with the rules; %.1f and %.1f ms with none;'
                  ' style and layout %.1f ms without the script' % (full[4], full[5], bare[4], bare[5], floor[5]))
            for count in (10, 10000):
                load(script, calendar_page(rules(count)), 'month%d-%d' % (count, n))
                print('  one month with %d rules: %.3f ms' % (count, cdp.evaluate(MONTH_COST % 1000)))
            load(script, countdown_page(closed_rules(2000)), 'tick%d' % n)
            tick = cdp.evaluate(TICK_COST)
            print('  one countdown tick (replanned) with 2,000 closed-day rules: %.3f ms' % tick)
    finally:
        process.terminate()
        process.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
