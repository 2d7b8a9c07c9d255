// What the page's tests add to the page they drive, for the type check:
// axe-core, put in by accessibilityViolations, and the texts a test's
// listener notes of the live regions.
interface Window {
  axe: { run(context: Document, options: object): Promise<{ violations: { id: string; nodes: { target: string[] }[] }[] }> };
  told?: string[];
}
