// Firefox ESR for the page's tests, through puppeteer-core over WebDriver BiDi: one request a
// line on standard input, {id, op, ...}, one answer a line on standard output, {id, value} or
// {id, error}. tests/browsers.py speaks the other end. The browser is Debian's firefox-esr;
// puppeteer-core never downloads one.
import fs from 'node:fs';
import readline from 'node:readline';
import puppeteer from 'puppeteer-core';

let browser = null;
let page = null;
const errors = [];
const requests = [];

async function frameOf(selector) {
  if (!selector) return page.mainFrame();
  const element = await page.$(selector);
  if (!element) throw new Error(`no ${selector} to run in`);
  const frame = await element.contentFrame();
  if (!frame) throw new Error(`${selector} holds no frame`);
  return frame;
}

async function element(selector) {
  const found = await page.$(selector);
  if (!found) throw new Error(`no element matches ${selector}`);
  return found;
}

const ops = {
  async launch({ executable, profile, downloads, width, height }) {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: executable,
      protocol: 'webDriverBiDi',
      headless: true,
      userDataDir: profile,
      defaultViewport: { width, height },
      // A download goes to `downloads` without asking, as the tests read it from there.
      extraPrefsFirefox: {
        'browser.download.dir': downloads,
        'browser.download.folderList': 2,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        'browser.download.start_downloads_in_tmp_dir': false,
        'browser.download.alwaysOpenPanel': false,
        // Scrollbars that take no room, as on a phone and in WebKitGTK.
        'ui.useOverlayScrollbars': 1,
      },
    });
    // The tab that Firefox opens with has no focus, and without it Enter on a button does not
    // press it: a tab of our own has.
    page = await browser.newPage();
    page.on('console', (message) => {
      if (message.type() === 'error' || message.type() === 'warn') {
        errors.push(`${message.type()}: ${message.text()}`);
      }
    });
    page.on('pageerror', (error) => errors.push(`uncaught: ${error.message || error}`));
    page.on('request', (request) => requests.push(request.url()));
    return browser.version();
  },
  async open({ url }) {
    await page.goto(url, { waitUntil: 'load' });
    return null;
  },
  async choose({ selector, path }) {
    await (await element(selector)).uploadFile(path);
    return null;
  },
  async click({ selector, at }) {
    const target = await element(selector);
    if (!at) {
      await target.click();
      return null;
    }
    const box = await target.boundingBox();
    await target.click({ offset: { x: box.width * at[0], y: box.height * at[1] } });
    return null;
  },
  async type({ selector, text }) {
    await (await element(selector)).type(text);
    return null;
  },
  async key({ key, modifier }) {
    if (modifier) await page.keyboard.down(modifier);
    // BiDi knows the space bar by its character.
    await page.keyboard.press(key === 'Space' ? ' ' : key);
    if (modifier) await page.keyboard.up(modifier);
    // The actions are done when they are dispatched, which can be before the page has run
    // what they set off (a button's click on Enter): a task later it has.
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
    return null;
  },
  async js({ body, args, frame }) {
    // The body as the other back ends run it: a function's body, its arguments in `arguments`.
    const source = `(async function () { ${body}\n}).apply(null, ${JSON.stringify(args)})`;
    const value = await (await frameOf(frame)).evaluate(source);
    return value === undefined ? null : value;
  },
  async viewport({ width, height }) {
    await page.setViewport({ width, height });
    return null;
  },
  async screenshot({ path }) {
    await page.screenshot({ path });
    return null;
  },
  async errors() {
    return errors.splice(0);
  },
  async requests() {
    return requests.splice(0);
  },
  async close() {
    if (browser) await browser.close();
    browser = null;
    return null;
  },
};

const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
  const request = JSON.parse(line);
  let answer;
  try {
    answer = { id: request.id, value: await ops[request.op](request) };
  } catch (error) {
    answer = { id: request.id, error: String((error && error.message) || error) };
  }
  fs.writeSync(1, JSON.stringify(answer) + '\n');
  if (request.op === 'close') break;
}
if (browser) await browser.close();
process.exit(0);
