// What the browser test and the web benchmarks share: the local server, the system's headless
// Chromium driven over its debugging protocol, the page's roadhaul object, and PNG pictures.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '../..');
export const site = process.env.ROADHAUL_WEB_SITE || join(root, 'build/web/site');

// A failure that says which step of the run it happened in.
export class StepError extends Error {}

export async function step(name, fn) {
  const started = Date.now();
  try {
    const value = await fn();
    console.log(`ok: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    return value;
  } catch (e) {
    throw new StepError(`step "${name}" failed: ${e.message}`);
  }
}

// Chromium from $ROADHAUL_CHROMIUM, else the first of the usual names on PATH; null when none.
export function findChromium() {
  if (process.env.ROADHAUL_CHROMIUM) return process.env.ROADHAUL_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim() || null;
    } catch {
      // not this one
    }
  }
  return null;
}

// The driver, from the folder npm ci filled; null when it is not installed.
export async function loadDriver() {
  const entry = join(here, 'node_modules/playwright-core/index.mjs');
  if (!existsSync(entry)) return null;
  return (await import(entry)).chromium;
}

// Why the web run cannot happen here, or null when it can.
export async function whyNot() {
  if (!existsSync(join(site, 'index.html'))) return `no web build (${site}/index.html missing)`;
  if (!findChromium()) return 'chromium not found (install it, or name it in $ROADHAUL_CHROMIUM)';
  if (!(await loadDriver())) return 'playwright-core not installed in tests/web (scripts/setup runs npm ci)';
  return null;
}

function waitForLine(stream, pattern, what, child, timeoutMs = 30000) {
  return new Promise((res, rej) => {
    let seen = '';
    const timer = setTimeout(() => rej(new Error(`${what} did not start within ${timeoutMs / 1000} s`)), timeoutMs);
    stream.on('data', (d) => {
      seen += d;
      const m = seen.match(pattern);
      if (m) {
        clearTimeout(timer);
        res(m);
      }
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      rej(new Error(`${what} exited (${code}) before it was ready: ${seen.trim().slice(-400)}`));
    });
  });
}

// Python's standard server on a free port of the loopback address, serving the site.
export async function startServer(folder = site) {
  const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const m = await waitForLine(child.stdout, /port (\d+)/, 'the local server', child);
  return { url: `http://127.0.0.1:${m[1]}/`, stop: () => child.kill() };
}

// Headless Chromium with software GL and a fresh profile; the page at `url`, its protocol session.
export async function openPage(url, { width = 1280, height = 720 } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'roadhaul-chromium-'));
  const args = [
    '--headless',
    '--use-gl=angle',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    // a page in the background would get its frames throttled
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--autoplay-policy=no-user-gesture-required',
    `--window-size=${width},${height}`,
    `--user-data-dir=${profile}`,
    '--remote-debugging-port=0',
  ];
  // the sandbox cannot start as root
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push('about:blank');
  // a group of its own, so that its helpers go with it
  const child = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  const m = await waitForLine(child.stderr, /DevTools listening on (ws:\S+)/, 'chromium', child);
  const driver = await loadDriver();
  const browser = await driver.connectOverCDP(m[1]);
  const context = browser.contexts()[0];
  const page = await context.newPage();
  await page.setViewportSize({ width, height });
  const cdp = await context.newCDPSession(page);
  const errors = [], lines = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(url);
  const close = async () => {
    await browser.close().catch(() => {});
    if (child.exitCode === null) {
      const gone = new Promise((r) => child.once('exit', r));
      process.kill(-child.pid, 'SIGTERM');
      await gone;
    }
    await new Promise((r) => setTimeout(r, 200));
    try {
      rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
    } catch (e) {
      console.log(`(the browser's profile ${profile} stays: ${e.message})`);
    }
  };
  return { page, cdp, errors, lines, close };
}

// Polls `probe` in the page until it returns something truthy.
export async function waitInPage(page, probe, arg, what, timeoutMs) {
  const until = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await page.evaluate(probe, arg);
      if (last) return last;
    } catch (e) {
      last = e.message;
    }
    if (Date.now() > until) throw new Error(`${what} not within ${timeoutMs / 1000} s (last: ${JSON.stringify(last)})`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// `ready` may be a flag or a promise; either way the page has its game once it holds.
export async function waitReady(page, timeoutMs = 90000) {
  await waitInPage(
    page,
    async () => {
      const r = window.roadhaul && window.roadhaul.ready;
      return r && typeof r.then === 'function' ? await r.then(() => true) : !!r;
    },
    undefined,
    'window.roadhaul.ready',
    timeoutMs,
  );
}

export const scene = (page) => page.evaluate(() => window.roadhaul.scene());

export function waitScene(page, name, timeoutMs = 30000) {
  return waitInPage(page, (n) => window.roadhaul.scene() === n, name, `scene "${name}"`, timeoutMs).catch(
    async (e) => {
      throw new Error(`${e.message}; the page shows "${await scene(page).catch(() => '?')}"`);
    },
  );
}

// The centre of a widget, in CSS pixels, once it is shown.
export async function widgetCentre(page, name, timeoutMs = 15000) {
  const r = await waitInPage(
    page,
    (n) => {
      const r = window.roadhaul.widgetRect(n);
      return r && r.width > 0 && r.height > 0 ? r : null;
    },
    name,
    `widget "${name}" on screen`,
    timeoutMs,
  );
  return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
}

export async function clickWidget(page, name, timeoutMs) {
  const { x, y } = await widgetCentre(page, name, timeoutMs);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await new Promise((r) => setTimeout(r, 60));
  await page.mouse.up();
}

export async function touchWidget(cdp, page, name) {
  const { x, y } = await widgetCentre(page, name);
  const point = { x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await new Promise((r) => setTimeout(r, 60));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// The stand-in ad network's full-screen ad, as the player sees it: the window shaded almost black
// around a blue card, 1400x840 reference units in the middle of the 1920x1080 canvas (less a margin
// of 60 on a smaller one) with its close button, 80 units, 20 in from the card's top-right corner.
const adBlue = [32, 90, 170];
function adLayout(width, height) {
  const scale = Math.max(Math.min(width / 1920, height / 1080), 14 / 22);
  const [cw, ch] = [width / scale, height / scale];
  const [w, h] = [Math.min(1400, cw - 120), Math.min(840, ch - 120)];
  const [left, top] = [(cw - w) / 2, (ch - h) / 2];
  const px = (v) => v * scale;
  return {
    shade: { x: px(left / 2), y: px(ch / 2) },
    card: { x: px(left + 40), y: px(top + h - 40) },
    close: { x: px(left + w - 60), y: px(top + 60) },
  };
}

async function pixel(page, at) {
  const png = await page.screenshot({ clip: { x: Math.round(at.x), y: Math.round(at.y), width: 1, height: 1 } });
  return decodePng(png).rgb(0);
}

// Closes a full-screen ad by its close button when one is up; true when one was.
export async function closeAd(page) {
  const { width, height } = page.viewportSize();
  const at = adLayout(width, height);
  const shade = await pixel(page, at.shade);
  const card = await pixel(page, at.card);
  if (shade.some((c) => c > 24) || card.some((c, i) => Math.abs(c - adBlue[i]) > 16)) return false;
  await page.mouse.click(at.close.x, at.close.y);
  await new Promise((r) => setTimeout(r, 500));
  return true;
}

// Presses until `done` holds: a panel may still be sliding in, and deaf, when its button first shows,
// and a full-screen ad may stand in the way.
async function pressUntil(page, press, done, what, tries = 6) {
  for (let i = 0; i < tries; ++i) {
    if (await closeAd(page)) console.log('  (a full-screen ad closed by its close button)');
    await press();
    const until = Date.now() + 2500;
    while (Date.now() < until) {
      if (await done()) return;
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  throw new Error(`${what} not after ${tries} presses`);
}

const sceneIs = (page, name) => async () => (await scene(page)) === name;
const widgetGone = (page, name) => async () => !(await page.evaluate((n) => window.roadhaul.widgetRect(n), name));

// From a first launch to level 1 being driven: consent, the main menu, the garage (by touch), the
// level selection and the objective.
export async function playLevelOne(page, cdp, log = step) {
  await log('the consent dialog is accepted', () =>
    pressUntil(page, () => clickWidget(page, 'AcceptButton'), widgetGone(page, 'AcceptButton'), 'the dialog closed'),
  );
  await log('the main menu opens', () => waitScene(page, 'Main Menu', 60000));
  await log('Play opens the garage', () =>
    pressUntil(page, () => clickWidget(page, 'PlayButton'), sceneIs(page, 'Truck Selection'), 'the garage'),
  );
  await log('a touch on Next opens the level selection', () =>
    pressUntil(page, () => touchWidget(cdp, page, 'NextButton'), sceneIs(page, 'Levels selection'), 'the level selection'),
  );
  await log('level 1 starts', async () => {
    await pressUntil(page, () => clickWidget(page, 'Level 1'), async () => (await scene(page)) !== 'Levels selection', 'leaving the level selection');
    await waitScene(page, 'Game Play', 60000);
  });
  await log('the objective is read', () =>
    pressUntil(page, () => clickWidget(page, 'OKButton', 30000), widgetGone(page, 'OKButton'), 'the objective closed'),
  );
}

// ---------------------------------------------------------------- PNG pictures

// 8-bit truecolour, grey or palette pictures, not interlaced: what screenshots are.
export function decodePng(bytes) {
  const sig = [137, 80, 78, 71, 13, 10, 26, 10];
  if (bytes.length < 8 || sig.some((b, i) => bytes[i] !== b)) throw new Error('not a PNG');
  let width = 0, height = 0, depth = 0, type = 0, interlace = 0, palette = null;
  const data = [];
  for (let at = 8; at + 8 <= bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      [depth, type] = [body[8], body[9]];
      interlace = body[12];
    } else if (kind === 'PLTE') palette = body;
    else if (kind === 'IDAT') data.push(body);
    else if (kind === 'IEND') break;
    at += 12 + length;
  }
  const channelsOf = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };
  const channels = channelsOf[type];
  if (depth !== 8 || !channels || interlace) throw new Error(`unsupported PNG (depth ${depth}, type ${type})`);
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`bad PNG filter ${filter}`);
      out[y * stride + x] = v & 255;
    }
  }
  const rgb = (i) =>
    type === 3 ? [...palette.subarray(out[i] * 3, out[i] * 3 + 3)] : channels >= 3 ? [out[i], out[i + 1], out[i + 2]] : [out[i], out[i], out[i]];
  return { width, height, channels, rgb };
}

// Standard deviation of the brightness over every pixel.
export function brightnessSpread(img) {
  let sum = 0, sum2 = 0;
  const n = img.width * img.height;
  for (let p = 0; p < n; ++p) {
    const [r, g, b] = img.rgb(p * img.channels);
    const l = 0.3 * r + 0.59 * g + 0.11 * b;
    sum += l;
    sum2 += l * l;
  }
  const mean = sum / n;
  return Math.sqrt(Math.max(0, sum2 / n - mean * mean));
}
