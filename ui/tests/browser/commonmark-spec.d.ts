declare module "commonmark-spec" {
  /** One CommonMark example: its Markdown (tabs written as "→") and the HTML it renders to. */
  export interface Example {
    markdown: string;
    html: string;
    section: string;
    number: number;
  }
  export const tests: Example[];
  export const text: string;
}
