// Level 1 driven in headless Chromium with software GL at 1280x720: the frames' times as the page's
// requestAnimationFrame sees them, after the count into the drive.
//   node bench/web_frames.mjs [SECONDS]
// Prints `web frames: median_ms=M p99_ms=P frames=N`, or `web frames skipped: WHY`.
import { closeAd, openPage, playLevelOne, startServer, waitReady, whyNot } from '../tests/web/harness.mjs';

const seconds = Number(process.argv[2] || 10);
const reason = await whyNot();
if (reason) {
  console.log(`web frames skipped: ${reason}`);
  process.exit(0);
}

const quiet = async (_name, fn) => fn();
const server = await startServer();
const browser = await openPage(server.url, { width: 1280, height: 720 });
try {
  const { page, cdp } = browser;
  await waitReady(page);
  await playLevelOne(page, cdp, quiet);
  await new Promise((r) => setTimeout(r, 5000));
  // the interstitial that may come up as the level starts would be measured instead of the level
  await closeAd(page);
  await page.keyboard.down('w');
  const deltas = await page.evaluate(
    (ms) =>
      new Promise((done) => {
        const out = [];
        let last = 0;
        const start = performance.now();
        const tick = (t) => {
          if (last) out.push(t - last);
          last = t;
          if (t - start < ms) requestAnimationFrame(tick);
          else done(out);
        };
        requestAnimationFrame(tick);
      }),
    seconds * 1000,
  );
  await page.keyboard.up('w');
  deltas.sort((a, b) => a - b);
  const at = (q) => deltas[Math.min(deltas.length - 1, Math.floor(q * deltas.length))];
  console.log(`web frames: median_ms=${at(0.5).toFixed(2)} p99_ms=${at(0.99).toFixed(2)} frames=${deltas.length}`);
} catch (e) {
  console.log(`web frames failed: ${e.message}`);
  process.exitCode = 1;
} finally {
  await browser.close();
  server.stop();
}
