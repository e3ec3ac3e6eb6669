// The web build in headless Chromium as a player meets it: the first launch's consent, the menus by
// mouse and touch, level 1 on the canvas, and the progress still there after a reload.
//   node tests/web/browser_test.mjs [--skip-code N]
// Exits 0 when it passes, 1 naming the step that failed, and 0 (or N) with a message when the web
// build, chromium or the driver is missing.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  StepError,
  brightnessSpread,
  closeAd,
  decodePng,
  openPage,
  playLevelOne,
  root,
  startServer,
  step,
  waitInPage,
  waitReady,
  whyNot,
} from './harness.mjs';

const skipArg = process.argv.find((a) => a.startsWith('--skip-code='));
const skipCode = skipArg ? Number(skipArg.split('=')[1]) : 0;
const picture = join(root, 'build/web/browser.png');

const reason = await whyNot();
if (reason) {
  console.log(`browser test skipped: ${reason}`);
  process.exit(skipCode);
}

let server, browser;
try {
  server = await step('the local server starts', () => startServer());
  browser = await step(`chromium opens ${server.url}`, () => openPage(server.url));
  const { page, cdp } = browser;
  await step('the game is ready', () => waitReady(page));
  await playLevelOne(page, cdp);

  await step('the truck drives for a few seconds', async () => {
    await new Promise((r) => setTimeout(r, 4000));
    await closeAd(page);
    await page.keyboard.down('w');
    await new Promise((r) => setTimeout(r, 3000));
    await page.keyboard.up('w');
    await closeAd(page);
  });
  await step('one finger on the throttle while another steers', async () => {
    await closeAd(page);
    const shown = await page.evaluate(() => window.roadhaul.pedals());
    if (!shown) throw new Error('the on-screen pedals are not shown');
    const centre = (control, id) => {
      const p = shown.pedals.find((q) => q.control === control);
      if (!p) throw new Error(`no ${control} pedal`);
      return { x: p.x + p.width / 2, y: p.y + p.height / 2, radiusX: 4, radiusY: 4, force: 1, id };
    };
    const throttle = centre('forward', 1), right = centre('steerRight', 2);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [throttle] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [throttle, right] });
    await new Promise((r) => setTimeout(r, 300));
    const held = (await page.evaluate(() => window.roadhaul.pedals())).held;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    if (!(held.forward > 0 && held.steer > 0))
      throw new Error(`the two fingers ask for forward ${held.forward} and steer ${held.steer}`);
  });
  await step(`the canvas shows the level (${picture})`, async () => {
    const png = await page.locator('canvas').first().screenshot();
    mkdirSync(join(root, 'build/web'), { recursive: true });
    writeFileSync(picture, png);
    const img = decodePng(png);
    const spread = brightnessSpread(img);
    if (!(spread > 8)) throw new Error(`the ${img.width}x${img.height} picture is (nearly) one colour (spread ${spread.toFixed(1)})`);
  });

  await step('the level pauses when the page loses focus', async () => {
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    await waitInPage(
      page,
      () => {
        const r = window.roadhaul.widgetRect('PausePanel');
        return r && r.width > 0;
      },
      undefined,
      'the pause panel',
      15000,
    );
  });
  // the store writes through at each change, so the reload can follow at once
  await step('after a reload the game is ready again', async () => {
    await page.reload();
    await waitReady(page);
  });
  await step('the consent is not asked again: the main menu opens by itself', async () => {
    const seen = await waitInPage(
      page,
      () => {
        const r = window.roadhaul.widgetRect('AcceptButton');
        if (r && r.width > 0) return 'consent';
        return window.roadhaul.scene() === 'Main Menu' && 'menu';
      },
      undefined,
      'the main menu',
      60000,
    );
    if (seen === 'consent') throw new Error('the consent dialog is shown again: the first launch was not saved');
  });
  if (browser.errors.length) console.log(`page errors (not failing): ${browser.errors.join(' | ')}`);
  console.log('browser test passed');
} catch (e) {
  console.error(e instanceof StepError ? e.message : `browser test: ${e.stack || e}`);
  if (browser && browser.errors.length) console.error(`the page's errors: ${browser.errors.join(' | ')}`);
  process.exitCode = 1;
} finally {
  if (browser) await browser.close();
  if (server) server.stop();
}
