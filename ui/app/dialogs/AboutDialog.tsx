import type { ComponentChildren } from "preact";
import { useLanguage } from "../../i18n";
import { addressWithoutScheme, APP_NAME, APP_VERSION } from "./about";
import { OPEN_SOURCE_COMPONENTS } from "./components";
import { DialogFrame } from "./DialogFrame";

export interface AboutDialogProps {
  visible: boolean;
  /** "×" or a click on the backdrop. */
  onClose: () => void;
  /** The maker's web address, with its scheme. */
  website: string;
  /** Called with the address of a clicked link; the page itself never navigates. */
  onOpenLink: (url: string) => void;
}

/** The About box: name, version, tagline, the maker's line and website, and the component list. */
export function AboutDialog({ visible, onClose, website, onOpenLink }: AboutDialogProps) {
  const { t } = useLanguage();
  return (
    <DialogFrame visible={visible} title={t("menu.about")} size="about" onDismiss={onClose}>
      <div class="about-hero">
        <h2 class="about-app-name">{APP_NAME}</h2>
        <div class="about-version">{`${t("about.version")} ${APP_VERSION}`}</div>
        <div class="about-tagline">{t("about.tagline")}</div>
      </div>
      <div class="about-meta">
        <div class="about-copyright">{t("about.copyright")}</div>
        <div class="about-website">
          {`${t("about.website")}: `}
          <ExternalLink url={website} onOpen={onOpenLink}>
            {addressWithoutScheme(website)}
          </ExternalLink>
        </div>
      </div>
      <div class="about-oss">
        <div class="about-oss-title">{t("about.ossTitle")}</div>
        <ul class="about-oss-list">
          {OPEN_SOURCE_COMPONENTS.map((component) => (
            <li key={component.name} class="about-oss-item">
              <ExternalLink url={component.url} onOpen={onOpenLink} className="about-oss-link">
                {component.name}
              </ExternalLink>
              <span class="about-oss-license">{component.license}</span>
            </li>
          ))}
        </ul>
      </div>
    </DialogFrame>
  );
}

interface ExternalLinkProps {
  url: string;
  onOpen: (url: string) => void;
  className?: string;
  children: ComponentChildren;
}

// The address stays in href for the pointer and the status line, but no click (plain,
// modified or middle) may navigate the page or open a web-view window of its own.
function ExternalLink({ url, onOpen, className, children }: ExternalLinkProps) {
  return (
    <a
      href={url}
      class={className}
      onClick={(event) => {
        event.preventDefault();
        onOpen(url);
      }}
      onAuxClick={(event) => event.preventDefault()}
    >
      {children}
    </a>
  );
}
