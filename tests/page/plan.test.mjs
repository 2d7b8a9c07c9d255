// A lesson planned as a link, in Chromium: Next doing each operation of the
// plan with its steps played, Undo giving it back, a reload going on where
// the lesson was, a digression by hand leaving the plan as it was, a
// planned delete asked first with Predict on, the prepared lessons that open
// as plans, a plan's link made from the history or typed, and axe-core with
// Next shown.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { accessibilityViolations, browserForTests, chooseSpeed, fileWords, filed, openPage, pageUrl,
         stepThroughInSight } from "./support.mjs";

/** @typedef {import("./support.mjs").Page} Page */

const browser = browserForTests(before, after);

/** @param {Page} page */
function nextSays(page) {
  return page.textContent("#next");
}

// The chains as drawn, bucket by bucket, head first.
/** @param {Page} page */
function drawnChains(page) {
  return page.$$eval("#table [data-bucket]", (rows) => rows.map((row) =>
    [.../** @type {NodeListOf<HTMLElement>} */ (row.querySelectorAll("[data-key]"))]
      .map((entry) => entry.dataset.key + ":" + entry.dataset.count).join(" ")));
}

/** @param {Page} page */
async function next(page) {
  await page.click("#next");
  await filed(page);
}

test("a plan plays with Next, each operation's steps in sight; Undo gives it back, and a reload goes on", async () => {
  const { page, seen, close } = await openPage(browser(), 1280,
    pageUrl + "#size=3&hash=myHash&mode=watch&grow-rule=prime&plan=cat,act,delete:cat,grow:double");
  await page.setViewportSize({ width: 1280, height: 720 });
  await filed(page);
  // The address keeps the plan and the growth from the first, with nothing filed yet: a reload goes on.
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  await filed(page);
  assert.equal(await nextSays(page), 'Next: file "cat"');
  assert.equal(await page.inputValue("#grow-rule"), "prime");
  await chooseSpeed(page, 0);
  // Each label, its item in the address, and what Play offers once the steps it played are done.
  /** @type {[string, string, RegExp][]} */
  const plan = [
    ['Next: file "cat"', "cat", /^Play the \d+ steps of "cat"$/],
    ['Next: file "act"', "act", /^Play the \d+ steps of "act"$/],
    ['Next: delete "cat"', "delete:cat", /^Play the \d+ steps of deleting "cat"$/],
    ["Next: grow by double", "grow:double", /^Play the \d+ steps$/],
  ];
  for (const [label, item, played] of plan) {
    assert.equal(await nextSays(page), label);
    await page.click("#next");
    assert.equal(await page.getAttribute("#play", "aria-pressed"), "true", label);
    // Done before its steps play: the address has it, for a reload mid-play.
    assert.match(page.url(), new RegExp(`[=,]planned:${item}(&|$)`), label);
    const { scrolled, steps } = await stepThroughInSight(page);
    assert.ok(steps.length > 2, label);
    steps.forEach((step, i) => {
      assert.deepEqual(step.problems, [], `${label}, step ${i}`);
      assert.equal(step.scrolled, scrolled, `${label}, step ${i}: the page scrolled`);
    });
    await filed(page);
    assert.match(await page.textContent("#play") ?? "", played, label);
  }
  assert.equal(await nextSays(page), "The plan is done");
  assert.ok(await page.isDisabled("#next"));
  // The plan's growth is by its own rule, double, not the table's, prime.
  assert.equal(await page.getAttribute("#table", "data-size"), "6");
  assert.match(await page.textContent("#grow-result") ?? "", /from 3 to 6 buckets by the rule double/);
  await page.click("#undo");
  assert.equal(await nextSays(page), "Next: grow by double");
  assert.ok(await page.isEnabled("#next"));
  assert.equal(await page.getAttribute("#table", "data-size"), "3");
  await page.click("#undo");
  assert.equal(await nextSays(page), 'Next: delete "cat"');
  // A digression by hand, and its undo, leave the plan as it was.
  await chooseSpeed(page, 10);
  await fileWords(page, "dog");
  await filed(page);
  assert.equal(await nextSays(page), 'Next: delete "cat"');
  await page.click("#undo");
  assert.equal(await nextSays(page), 'Next: delete "cat"');
  const chains = await drawnChains(page);
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  await filed(page);
  assert.equal(await nextSays(page), 'Next: delete "cat"');
  assert.deepEqual(await drawnChains(page), chains);
  // What Next did before the reload, Undo still gives back to the plan.
  await page.click("#undo");
  assert.equal(await nextSays(page), 'Next: file "act"');
  await page.keyboard.press("n");  // a lecturer's key for Next
  await filed(page);
  assert.deepEqual(await drawnChains(page), chains);
  assert.deepEqual(seen.errors, []);
  await close();
});

// Next clicked keeps the focus, but Space is the player's again: it plays,
// it does not press Next once more. A keyboard user's Space on Next presses it.
test("Space after Next is pressed with a pointer plays the steps; Space on Next the keyboard focused presses it", async () => {
  const { page, close } = await openPage(browser(), 1280, pageUrl + "#size=3&hash=myHash&plan=cat,act,dog");
  await filed(page);
  await page.click("#next");
  await filed(page);
  assert.equal(await page.evaluate(() => document.activeElement?.id), "next");
  await page.keyboard.press(" ");
  assert.equal(await nextSays(page), 'Next: file "act"');
  assert.equal(await page.getAttribute("#play", "aria-pressed"), "true");
  await page.click("#play");  // the same for the player's own buttons: Space plays again, not Pause pressed twice
  await page.keyboard.press(" ");
  assert.equal(await page.getAttribute("#play", "aria-pressed"), "true");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");  // Forward, then Next: the keyboard's
  assert.equal(await page.evaluate(() => document.activeElement?.id), "next");
  await page.keyboard.press(" ");
  await filed(page);
  assert.equal(await nextSays(page), 'Next: file "dog"');
  await close();
});

test("with Predict on, a planned delete waits for how many keys it compares", async () => {
  const { page, close } = await openPage(browser(), 1280,
    pageUrl + "#size=3&hash=myHash&mode=predict&words=cat,act&plan=delete:cat");
  await page.click("#next");
  assert.equal(await page.textContent("#question"), "How many keys does deleting cat compare?");
  await page.fill("#prediction", "2");
  await page.click("#check");
  await filed(page);
  assert.equal(await page.getAttribute("#verdict", "data-right"), "true");
  assert.match(await page.textContent("#delete-result") ?? "", /^"cat" found after comparing 2 keys/);
  assert.equal(await nextSays(page), "The plan is done");
  await close();
});

// A prepared lesson says what its table comes to show, answers among it:
// while a question is asked, presenting or not, it is not shown.
test("a prepared lesson is hidden while a question is asked, until it is answered, on the stage and off it", async () => {
  const { page, close } = await openPage(browser());
  await page.selectOption("#samples", { label: "A delete that leaves a second node of its word" });
  await filed(page);
  await page.check("#predict");
  for (const presenting of [false, true]) {
    await page.setChecked("#present", presenting);
    await page.click("#next");
    assert.match(await page.textContent("#question") ?? "", presenting ? /^How many keys does deleting cat compare/
                                                                        : /^Where does cat land/);
    assert.ok(await page.isHidden("#sample-lesson"), "presenting " + presenting);
    await page.fill("#prediction", presenting ? "1" : "0");
    await page.click("#check");
    await filed(page);
    assert.ok(await page.isVisible("#sample-lesson"), "presenting " + presenting);
  }
  await close();
});

test("the prepared lessons of an order of events open as plans; a plan's link is made of the history or typed", async () => {
  const { page, seen, close } = await openPage(browser());
  await page.selectOption("#samples", { label: "myHash doubled from 16: the first byte still decides" });
  await filed(page);
  assert.equal(await nextSays(page), 'Next: file "cat"');
  assert.equal(await page.textContent("#filed"), "0");
  assert.equal(await page.inputValue("#grow-at"), "0.5");
  for (let i = 0; i < 9; ++i) await next(page);
  assert.equal(await page.getAttribute("#table", "data-size"), "32");
  assert.equal(await nextSays(page), "The plan is done");

  await page.selectOption("#samples", { label: "A delete that leaves a second node of its word" });
  await filed(page);
  assert.deepEqual(await drawnChains(page), ["act:1 cat:1", "", "dog:1"]);
  assert.equal(await nextSays(page), 'Next: file "cat"');
  assert.ok(await page.isVisible("#next"));
  assert.deepEqual(await accessibilityViolations(page), []);
  await next(page);
  assert.equal(await nextSays(page), 'Next: delete "cat"');
  await next(page);
  assert.match(await page.textContent("#delete-result") ?? "", /Another node of "cat" stays further down the chain/);

  // From the history: the whole lesson, from an empty table.
  await page.click("#plan-make");
  assert.match(await page.getAttribute("#plan-link", "href") ?? "",
               /#size=3&hash=myHash&mode=watch&plan=cat,dog,act,cat,delete:cat$/);
  for (const refused of ["grow:triple", "find:cat"]) {  // a find is an exercise's, no operation of a plan
    await page.fill("#plan-items", "cat " + refused);
    await page.click("#plan-make");
    assert.match(await page.textContent("#plan-message") ?? "",
                 new RegExp(`^A plan's items are words to file, delete:WORD and grow:RULE .*, not "${refused}"\\.$`));
    assert.ok(await page.isHidden("#plan-link"), refused);
  }
  await page.fill("#plan-items", "cat act delete:cat grow:double");
  await page.click("#plan-make");
  assert.equal(await page.textContent("#plan-message"), "");
  assert.match(await page.getAttribute("#plan-link", "href") ?? "", /&plan=cat,act,delete:cat,grow:double$/);
  await page.click("#plan-link");
  await page.waitForFunction(() => document.getElementById("filed")?.textContent === "0");
  assert.equal(await nextSays(page), 'Next: file "cat"');
  // A table made by hand has no plan.
  await page.click("#new-table");
  assert.ok(await page.isHidden("#next"));
  assert.deepEqual(seen.errors, []);
  await close();
});
